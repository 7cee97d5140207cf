#include "platform/shell/SdlSoundPlayer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include <SDL.h>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace shell {

namespace {
// The output format: SDL converts to the device's own (no changes allowed when it opens).
constexpr int kFreq = 44100;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr Uint8 kChannels = 2;
// The silence played after the last sound before the device closes (a quarter of a second): the
// output's own buffers still hold the sound's end for a while, and they end in silence, not cut
// off in the middle of a wave.
constexpr std::size_t kSilenceBeforeCloseBytes = kFreq / 4 * kChannels * (SDL_AUDIO_BITSIZE(kFormat) / 8);

// A WAV file's samples converted to the output format; nothing when the file is no WAV.
std::optional<std::vector<Uint8>> outputSamples(const std::string& file) {
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length)) return std::nullopt;
    std::optional<std::vector<Uint8>> out;
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, kFormat, kChannels, kFreq);
    if (stream && SDL_AudioStreamPut(stream, samples, static_cast<int>(length)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        std::vector<Uint8> converted(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = converted.empty() ? 0 : SDL_AudioStreamGet(stream, converted.data(), static_cast<int>(converted.size()));
        if (got >= 0) {
            converted.resize(static_cast<std::size_t>(got));
            out = std::move(converted);
        }
    }
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(samples);
    return out;
}
}  // namespace

SdlSoundPlayer::SdlSoundPlayer() = default;

SdlSoundPlayer::~SdlSoundPlayer() {
    // Joins the audio thread, which then posts nothing more.
    if (device_) closeDevice();
}

void SdlSoundPlayer::closeDevice() {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    silentBytes_ = 0;
    releaseAudio();
}

void SdlSoundPlayer::releaseAudio() {
    if (!holdsAudio_) return;
    holdsAudio_ = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundPlayer::isOutputOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return device_ != 0;
}

bool SdlSoundPlayer::openDevice() {
    if (device_) return true;
    // A machine that had no output device at the first sound has none later either.
    if (openFailed_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::log(std::string("sound: no audio: ") + SDL_GetError());
        openFailed_ = true;
        return false;
    }
    holdsAudio_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kFreq;
    want.format = kFormat;
    want.channels = kChannels;
    want.samples = 2048;
    want.callback = &SdlSoundPlayer::fill;
    want.userdata = this;
    // Opened paused: the audio thread asks for nothing before the sound is queued.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        platform::log(std::string("sound: no output device: ") + SDL_GetError());
        openFailed_ = true;
        releaseAudio();
        return false;
    }
    silence_ = have.silence;
    return true;
}

void SdlSoundPlayer::fill(void* player, Uint8* stream, int length) {
    auto& self = *static_cast<SdlSoundPlayer*>(player);
    const auto wanted = static_cast<std::size_t>(length);
    const std::size_t n = std::min(wanted, self.queued_.size() - self.played_);
    if (n > 0) std::memcpy(stream, self.queued_.data() + self.played_, n);
    std::memset(stream + n, self.silence_, wanted - n);
    self.played_ += n;
    if (self.played_ == self.queued_.size()) {
        self.queued_.clear();
        self.played_ = 0;
    }
    if (n > 0) {
        self.silentBytes_ = 0;
        return;
    }
    if (self.silentBytes_ >= kSilenceBeforeCloseBytes) return;  // the close is posted already
    self.silentBytes_ += wanted;
    if (self.silentBytes_ < kSilenceBeforeCloseBytes) return;
    // Closing joins this thread: the main thread does it.
    platform::RunLoop::main().post([weak = self.weak_from_this()] {
        if (auto p = weak.lock()) p->closeWhenSilent();
    });
}

void SdlSoundPlayer::closeWhenSilent() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    const bool silent = queued_.empty() && silentBytes_ >= kSilenceBeforeCloseBytes;
    SDL_UnlockAudioDevice(device_);
    // A sound queued since the close was posted plays first; its own silence posts it again.
    if (!silent) return;
    closeDevice();
}

bool SdlSoundPlayer::play(const std::string& path) {
    // Checked before SDL reads the file whole.
    auto bytes = platform::fs::readAll(path, kMaxWavBytes);
    if (!bytes) return false;
    auto samples = outputSamples(*bytes);
    if (!samples) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_) {
        SDL_LockAudioDevice(device_);
        queued_.insert(queued_.end(), samples->begin(), samples->end());
        silentBytes_ = 0;
        SDL_UnlockAudioDevice(device_);
        return true;
    }
    if (!openDevice()) return false;
    // The device opened paused: the sound is all there before the audio thread asks for any.
    queued_ = std::move(*samples);
    played_ = 0;
    silentBytes_ = 0;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

}  // namespace shell
