// The sound recorder: a record of requests, in front of a real player or in place of one.
#include "engine/io/SoundPlayer.h"

namespace kiln {

void SoundRecorder::preload(std::string_view file) {
    preloads_.emplace_back(file);
    if (player_) player_->preload(file);
}

unsigned SoundRecorder::play(std::string_view file, bool loop, float pitch, float pan, float gain) {
    const unsigned id = player_ ? player_->play(file, loop, pitch, pan, gain) : ++lastId_;
    requests_.push_back({std::string(file), loop, pitch, pan, gain, id});
    return id;
}

void SoundRecorder::stop(unsigned id) {
    if (player_) player_->stop(id);
}

void SoundRecorder::stopAll() {
    if (player_) player_->stopAll();
}

void SoundRecorder::releaseDevice() {
    if (player_) player_->releaseDevice();
}

std::vector<std::string> SoundRecorder::playedFiles() const {
    std::vector<std::string> files;
    for (const SoundRequest& request : requests_) files.push_back(request.file);
    return files;
}

void SoundRecorder::clearRequests() {
    requests_.clear();
    preloads_.clear();
}

}  // namespace kiln
