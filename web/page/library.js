// SDL2's audio calls two of emscripten's library functions that only emscripten's own SDL port
// pulls in; this entry pulls them in for the SDL2 built from Debian's source.
mergeInto(LibraryManager.library, {
  quorvex_sdl_audio_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
  quorvex_sdl_audio_needs: function () {},
});
