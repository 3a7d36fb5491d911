// The sound backend for the browser, on WebAudio. Making the audio context
// can take a third of a second (Chromium on a machine without sound hardware
// waits for the audio output), so it is made just after the first frame is on
// the page, not before it; until then each effect file read from the
// preloaded data is kept as it is. With the context the kept files are
// decoded into AudioBuffers, and a sound plays as a one-shot buffer source.
// Browsers keep a new context suspended until the user presses a key, so the
// key handler resumes it (ResumeWebAudio). Sounds started before their buffer
// is ready and the context runs are skipped, as a sound with every voice busy
// is on the desktop.
#include <emscripten.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "gfx/platform/audio.h"
#include "gfx/platform/web/web.h"

namespace {

constexpr int Voices = 8;  // effects that can sound at once, as on the desktop
constexpr int MaxSounds = 16;

bool AudioOpen;
int SoundCount;
int VolumePercent = 100;  // SetSoundVolume's last word

EM_JS(int, WebAudioOpen, (int voices), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    const audio =
        {context : null, files : [], buffers : [], playing : 0, voices : voices, volume : 1};
    // Makes the context and hands it the kept files to decode; on failure the
    // game goes on without sound.
    audio.make = function() {
        if (audio.context || Module["webAudio"] != audio) return;
        try {
            audio.context = new Context();
        } catch (error) {
            Module["webAudio"] = null;
            return;
        }
        audio.files.forEach(function(file, sound) {
            audio.context.decodeAudioData(file).then(
                function(buffer) { audio.buffers[sound] = buffer; }, function(){});
        });
        audio.files = [];
    };
    Module["webAudio"] = audio;
    // The first frame is drawn in the next animation frame; the task after it
    // runs once that frame is on the page.
    requestAnimationFrame(function() { setTimeout(audio.make, 0); });
    return 1;
});

EM_JS(void, WebAudioClose, (), {
    const audio = Module["webAudio"];
    if (audio && audio.context) audio.context.close();
    Module["webAudio"] = null;
});

// Keeps a copy of the file's bytes for the browser's decoder.
EM_JS(void, WebAudioKeep, (int sound, const uint8_t* bytes, int size),
      { Module["webAudio"].files[sound] = HEAPU8.slice(bytes, bytes + size).buffer; });

EM_JS(void, WebAudioPlay, (int sound), {
    const audio = Module["webAudio"];
    if (!audio || !audio.context || audio.context.state != "running" || !audio.buffers[sound])
        return;
    if (audio.playing >= audio.voices) return;
    const source = audio.context.createBufferSource();
    source.buffer = audio.buffers[sound];
    const gain = audio.context.createGain();
    // The page's volume slider, when it has one, over the game's own setting.
    const volume = Module["effectsVolume"];
    gain.gain.value = typeof volume == "number" ? volume : audio.volume;
    source.connect(gain);
    gain.connect(audio.context.destination);
    source.onended = function() {
        audio.playing--;
    };
    audio.playing++;
    source.start();
});

EM_JS(void, WebAudioSetVolume, (double volume), {
    const audio = Module["webAudio"];
    if (audio) audio.volume = volume;
});

EM_JS(void, WebAudioResume, (), {
    const audio = Module["webAudio"];
    if (!audio) return;
    audio.make();
    if (audio.context && audio.context.state == "suspended") audio.context.resume();
});

// Reads the bytes of a RIFF WAVE file into *bytes: SoundFileUnreadable when
// the file cannot be opened, SoundNotDecoded when it is not a WAVE file.
SoundLoadStatus ReadWaveFile(const std::string& path, std::vector<char>* bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return SoundFileUnreadable;
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (bytes->size() < 12 || std::memcmp(bytes->data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes->data() + 8, "WAVE", 4) != 0)
        return SoundNotDecoded;
    return SoundLoaded;
}

}  // namespace

bool OpenAudio(std::string* reason) {
    if (AudioOpen) return true;
    if (!WebAudioOpen(Voices)) {
        *reason = "the browser offers no audio context";
        return false;
    }
    AudioOpen = true;
    SetSoundVolume(VolumePercent);
    return true;
}

void CloseAudio() {
    if (!AudioOpen) return;
    WebAudioClose();
    SoundCount = 0;
    AudioOpen = false;
}

SoundLoadStatus LoadSound(const std::string& path, int* sound) {
    *sound = 0;
    if (!AudioOpen) return SoundDeviceClosed;
    if (SoundCount == MaxSounds) return SoundSlotsFull;
    std::vector<char> bytes;
    const SoundLoadStatus status = ReadWaveFile(path, &bytes);
    if (status != SoundLoaded) return status;
    ++SoundCount;
    WebAudioKeep(SoundCount, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    *sound = SoundCount;
    return SoundLoaded;
}

void PlaySound(int sound) {
    if (!AudioOpen || sound < 1 || sound > SoundCount) return;
    WebAudioPlay(sound);
}

void ResumeWebAudio() {
    if (AudioOpen) WebAudioResume();
}

void SetSoundVolume(int percent) {
    VolumePercent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    if (AudioOpen) WebAudioSetVolume(VolumePercent / 100.0);
}
