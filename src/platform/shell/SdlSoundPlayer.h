#pragma once
// Plays short WAV files through SDL audio: each sound is converted to the output format and
// queued, so it plays in the background while the program goes on. Installed by the window
// shell; it answers false without an output device.
//
// The output device is open only while there is something to play: SDL's audio thread keeps
// waking for every buffer while a device is open, even a paused one, which an idle terminal
// should not pay for. A sound opens the device (paused until its samples are queued, so its
// start is not lost); once the last sound has played out and a short stretch of silence
// followed, the audio thread posts the close to the main run loop, which closes the device and
// so joins the thread. A sound queued meanwhile keeps it open. SDL's audio itself is held only
// as long as the device: some drivers watch for devices coming and going on a thread of their
// own (ALSA looks every second) for as long as audio is initialised.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Sound.h"

namespace shell {

class SdlSoundPlayer : public platform::SoundPlayer, public std::enable_shared_from_this<SdlSoundPlayer> {
public:
    // A sound file larger than this is not a short system sound.
    static constexpr std::uint64_t kMaxWavBytes = 16ull * 1024 * 1024;

    SdlSoundPlayer();
    ~SdlSoundPlayer() override;
    bool play(const std::string& path) override;
    // Whether the output device is open (and SDL's audio thread runs): from a sound until the
    // silence after the last one. SDL's audio is initialised just as long.
    bool isOutputOpen() const;

private:
    bool openDevice();
    // Closes the device (joining the audio thread) and lets SDL's audio go.
    void closeDevice();
    void releaseAudio();
    // The audio thread asks for the next buffer (SDL holds the device's lock meanwhile).
    static void fill(void* player, std::uint8_t* stream, int length);
    // Main thread, posted by the audio thread: closes the device when still nothing plays.
    void closeWhenSilent();

    mutable std::mutex mutex_;  // the device's opening and closing
    std::uint32_t device_ = 0;
    bool openFailed_ = false;
    bool holdsAudio_ = false;  // this player's hold on SDL's audio, from the opening to the close
    std::uint8_t silence_ = 0;
    // Under the device's lock (SDL_LockAudioDevice), which the audio thread holds while it fills.
    std::vector<std::uint8_t> queued_;  // samples in the output format, from `played_` on
    std::size_t played_ = 0;
    std::size_t silentBytes_ = 0;  // silence given out since the last sound's end
};

}  // namespace shell
