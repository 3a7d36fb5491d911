// The headless sound backend for tests and tools: no device, no mixing; it
// checks that loaded files are WAV files and records the sounds started.
#include <cstring>
#include <fstream>

#include "gfx/audio.h"
#include "gfx/headless_audio.h"

namespace {

bool DevicePresent = true;
bool AudioOpen;
std::vector<std::string> SoundPaths;  // index = sound number - 1
std::vector<int> Played;              // sounds started since the last TakePlayedSounds

// True when the file starts with the RIFF header of a WAVE file.
bool IsWaveFile(const std::string& path) {
    char header[12] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(header, sizeof header)) return false;
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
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

int LoadSound(const std::string& path) {
    if (!AudioOpen || !IsWaveFile(path)) return 0;
    SoundPaths.push_back(path);
    return int(SoundPaths.size());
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
