// The headless sound backend for tests and tools: no device, no mixing; it
// checks that loaded files are WAV files and records the sounds started.
#include <cstring>
#include <fstream>

#include "gfx/platform/audio.h"
#include "gfx/platform/headless/headless_audio.h"

namespace {

bool DevicePresent = true;
bool AudioOpen;
std::vector<std::string> SoundPaths;  // index = sound number - 1
std::vector<int> Played;              // sounds started since the last TakePlayedSounds
int VolumePercent = 100;              // SetSoundVolume's last word

// Loaded when the file starts with the RIFF header of a WAVE file.
SoundLoadStatus CheckWaveFile(const std::string& path) {
    char header[12] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return SoundFileUnreadable;
    if (!file.read(header, sizeof header)) return SoundNotDecoded;
    const bool wave =
        std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
    return wave ? SoundLoaded : SoundNotDecoded;
}

}  // namespace

bool OpenAudio(std::string* reason) {
    if (!DevicePresent) {
        *reason = "no sound device";
        return false;
    }
    AudioOpen = true;
    return true;
}

void CloseAudio() {
    AudioOpen = false;
    SoundPaths.clear();
    Played.clear();
}

SoundLoadStatus LoadSound(const std::string& path, int* sound) {
    *sound = 0;
    if (!AudioOpen) return SoundDeviceClosed;
    const SoundLoadStatus status = CheckWaveFile(path);
    if (status != SoundLoaded) return status;
    SoundPaths.push_back(path);
    *sound = int(SoundPaths.size());
    return SoundLoaded;
}

void PlaySound(int sound) {
    if (!AudioOpen || sound < 1 || size_t(sound) > SoundPaths.size()) return;
    Played.push_back(sound);
}

void SetHeadlessAudioDevice(bool present) {
    DevicePresent = present;
}

std::vector<int> TakePlayedSounds() {
    std::vector<int> taken;
    taken.swap(Played);
    return taken;
}

std::string HeadlessSoundPath(int sound) {
    if (sound < 1 || size_t(sound) > SoundPaths.size()) return "";
    return SoundPaths[size_t(sound) - 1];
}

void SetSoundVolume(int percent) {
    VolumePercent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
}

int HeadlessSoundVolume() {
    return VolumePercent;
}
