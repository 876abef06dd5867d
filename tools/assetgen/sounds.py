# Sound effects synthesized from scratch and encoded as mono 44.1 kHz mp3 with lame.
import subprocess
import tempfile
import wave
from pathlib import Path

import numpy as np

FOLDER = "multimedia"
RATE = 44100
LAME = ["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "96", "-q", "2"]


def _time(seconds):
    return np.arange(round(seconds * RATE)) / RATE


def _fade(signal, fade_in=0.002, fade_out=0.01):
    """Short ramps at both ends so no effect starts or stops with a click."""
    n_in, n_out = round(fade_in * RATE), round(fade_out * RATE)
    out = signal.copy()
    out[:n_in] *= np.linspace(0.0, 1.0, n_in)
    out[len(out) - n_out:] *= np.linspace(1.0, 0.0, n_out)
    return out


def _mix(length, *parts):
    """Adds (start time, signal) pairs into one track of the given length in seconds."""
    track = np.zeros(round(length * RATE))
    for start, part in parts:
        i = round(start * RATE)
        n = min(len(part), len(track) - i)
        track[i:i + n] += part[:n]
    return track


def _lowpass(signal, cutoff):
    """A one-pole low-pass filter; cutoff may be a number or one value per sample."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), signal.shape)
    a = 1.0 - np.exp(-2.0 * np.pi * cutoff / RATE)
    out = np.empty_like(signal)
    y = 0.0
    for i, x in enumerate(signal):
        y += a[i] * (x - y)
        out[i] = y
    return out


def _bandpass(signal, centre, q=1.4):
    """A resonant band-pass filter (biquad) whose centre frequency may move per sample."""
    centre = np.broadcast_to(np.asarray(centre, dtype=np.float64), signal.shape)
    w = 2.0 * np.pi * centre / RATE
    alpha = np.sin(w) / (2.0 * q)
    cos_w = np.cos(w)
    out = np.empty_like(signal)
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(signal):
        a0 = 1.0 + alpha[i]
        y = (alpha[i] * x - alpha[i] * x2 + 2.0 * cos_w[i] * y1 - (1.0 - alpha[i]) * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


def piano_note(freq, seconds=0.9):
    t = _time(seconds)
    note = sum((0.9 ** k / k) * np.sin(2 * np.pi * freq * k * (1 + 0.0004 * k * k) * t)
               * np.exp(-t * (3.0 + 1.8 * k)) for k in range(1, 9))
    return _fade(note * np.minimum(1.0, t / 0.004))


def xylophone_note(freq, seconds=0.45, seed=0):
    t = _time(seconds)
    bar = np.sin(2 * np.pi * freq * t) * np.exp(-t * 9.0)
    bar += 0.35 * np.sin(2 * np.pi * freq * 3.93 * t) * np.exp(-t * 26.0)
    strike = np.random.default_rng(seed).standard_normal(len(t)) * np.exp(-t * 400.0) * 0.3
    return _fade(bar + strike)


def bell_note(freq, seconds=1.3):
    t = _time(seconds)
    partials = ((1.0, 1.0, 2.2), (2.76, 0.5, 3.5), (5.40, 0.25, 5.0), (8.93, 0.12, 7.0))
    bell = sum(a * np.sin(2 * np.pi * freq * r * t) * np.exp(-t * d) for r, a, d in partials)
    return _fade(bell * np.minimum(1.0, t / 0.002), fade_out=0.05)


def _midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def click():
    """A mouse button: a sharp press and a softer release 50 ms later."""
    rng = np.random.default_rng(1)

    def tick(level, pitch):
        t = _time(0.02)
        body = np.sin(2 * np.pi * pitch * t) * np.exp(-t * 600.0)
        snap = rng.standard_normal(len(t)) * np.exp(-t * 1500.0)
        return level * (0.6 * body + 0.5 * snap)

    return _mix(0.09, (0.0, tick(1.0, 3200)), (0.05, tick(0.6, 2600)))


def whoosh():
    """A soft swish: noise in a band that sweeps up and back down, swelling and fading."""
    t = _time(0.42)
    noise = np.random.default_rng(2).standard_normal(len(t))
    centre = 350 + 1300 * np.sin(np.pi * t / t[-1]) ** 2
    swell = np.sin(np.pi * t / t[-1]) ** 1.5
    return _fade(_bandpass(_bandpass(noise, centre, 0.8), centre, 0.8) * swell)


def slide_whistle(f_start, f_end, seconds):
    """A slide whistle: a pure tone gliding between two pitches with a little vibrato and breath."""
    t = _time(seconds)
    glide = f_start * (f_end / f_start) ** (t / seconds)
    freq = glide * (1 + 0.012 * np.sin(2 * np.pi * 6.0 * t))
    tone = np.sin(2 * np.pi * np.cumsum(freq) / RATE)
    breath = _bandpass(np.random.default_rng(3).standard_normal(len(t)), glide, 4.0) * 0.05
    shape = np.minimum(1.0, t / 0.03) * np.minimum(1.0, (seconds - t) / 0.08)
    return _fade((tone + breath) * shape)


def gliss(notes, step, note_fn):
    parts = [(i * step, note_fn(_midi(n))) for i, n in enumerate(notes)]
    return _mix(step * len(notes) + 0.8, *parts)


MAJOR = [0, 2, 4, 5, 7, 9, 11]


def _scale(start, count):
    return [start + 12 * (i // 7) + MAJOR[i % 7] for i in range(count)]


def magic_chime():
    """A rising bell arpeggio with a shimmer of tiny high pings."""
    notes = [84, 88, 91, 96, 100]
    parts = [(i * 0.07, 0.6 * bell_note(_midi(n))) for i, n in enumerate(notes)]
    rng = np.random.default_rng(4)
    for _ in range(14):
        start = rng.uniform(0.05, 0.75)
        pitch = rng.uniform(3000, 6000)
        t = _time(0.2)
        parts.append((start, 0.12 * np.sin(2 * np.pi * pitch * t) * np.exp(-t * 30.0)))
    return _mix(1.6, *parts)


def comic_bang():
    """A cartoon bang: a falling low thump under a burst of rough noise."""
    t = _time(0.9)
    freq = 45 + 140 * np.exp(-t * 12.0)
    thump = np.sin(2 * np.pi * np.cumsum(freq) / RATE) * np.exp(-t * 6.0)
    noise = np.random.default_rng(5).standard_normal(len(t))
    crack = _lowpass(noise, 2500 * np.exp(-t * 5.0) + 300) * np.exp(-t * 9.0) * 2.2
    return _fade(np.tanh(1.8 * (thump + crack)) * np.minimum(1.0, t / 0.002), fade_out=0.05)


EFFECTS = {
    "computer-mouse-click-01.mp3": click,
    "fishing-pole-whoosh-soft-01.mp3": whoosh,
    "cartoon-sounds-slide-whistle-down-fast-01.mp3": lambda: slide_whistle(1900, 620, 0.38),
    "cartoon-sounds-slide-whistle-down-slow-01.mp3": lambda: slide_whistle(1700, 330, 1.5),
    "cartoon-sounds-piano-gliss-up-01.mp3": lambda: gliss(_scale(60, 15), 0.032, piano_note),
    "cartoon-sounds-piano-gliss-down-01.mp3":
        lambda: gliss(_scale(60, 15)[::-1], 0.032, piano_note),
    "magic-chime-01.mp3": magic_chime,
    "cartoon-sounds-xylophone-gliss-up-03.mp3":
        lambda: gliss([72, 74, 76, 79, 81, 84, 86, 88, 91, 93], 0.045, xylophone_note),
    "comical-sounds-comic-bang-01.mp3": comic_bang,
}


def _wav_bytes(signal):
    peak = np.max(np.abs(signal))
    pcm = np.rint(signal / peak * 0.85 * 32767).astype("<i2")
    return pcm.tobytes()


def encode(signal, mp3_path):
    with tempfile.TemporaryDirectory(prefix="assetgen-sound-") as tmp:
        wav = Path(tmp) / "effect.wav"
        with wave.open(str(wav), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(_wav_bytes(signal))
        subprocess.run(LAME + [str(wav), str(mp3_path)], check=True)


def build(out):
    for name, synth in EFFECTS.items():
        with tempfile.TemporaryDirectory(prefix="assetgen-mp3-") as tmp:
            mp3 = Path(tmp) / name
            encode(synth(), mp3)
            out.binary(FOLDER, name, mp3.read_bytes())
