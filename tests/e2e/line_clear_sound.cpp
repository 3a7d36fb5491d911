// The game's sound through the mixing library and SDL's file-writing audio
// driver: a line clear writes non-silent samples, and the same moments with
// nothing cleared write silence. The rules run on the headless window backend;
// the sound backend is the game's own.
//
//   line_clear_sound DATA_FOLDER SCRATCH_FOLDER
//
// Exit status 0 when both hold, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/board.h"
#include "game/clearing.h"
#include "game/score.h"
#include "game/sounds.h"
#include "gfx/platform/platform.h"

namespace {

// Non-zero 16-bit samples the driver wrote into the file.
long NonZeroSamples(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    long count = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes[i] != 0 || bytes[i + 1] != 0) ++count;
    return count;
}

// One run of the sound device into its own file: a clearing pass over a
// board with or without a full line, then time for the mixer to write it out.
long SamplesOfPass(const std::string& file, bool fullLine) {
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    LoadSoundEffects();
    if (EffectSounds[SoundLineClear] == 0) {
        std::fprintf(stderr, "line_clear_sound: no sound device or no clear.wav\n");
        std::exit(1);
    }
    for (int a = 0; a < PlayfieldSide; ++a)
        for (int b = 0; b < PlayfieldSide; ++b) BoardCell(a, b) = 0;
    if (fullLine)
        for (int a = 0; a < PlayfieldSide; ++a) BoardCell(a, 4) = CellCode(1 + a % 5);
    ClearLines();
    SleepMilliseconds(800);  // the effect lasts a third of a second; the driver writes in real time
    FreeSoundEffects();      // closes the file
    return NonZeroSamples(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: line_clear_sound DATA_FOLDER SCRATCH_FOLDER\n");
        return 1;
    }
    GameDataDirectory = std::string(argv[1]) + "/";
    const std::string scratch = argv[2];
    setenv("SDL_AUDIODRIVER", "disk", 1);
    LoadDefaultScores();

    const long quiet = SamplesOfPass(scratch + "/quiet.raw", false);
    const long cleared = SamplesOfPass(scratch + "/cleared.raw", true);
    std::printf("non-zero samples: %ld without a clear, %ld with a line clear\n", quiet, cleared);
    // A tenth of a second of the effect, on both channels at 22050 Hz.
    if (quiet != 0 || cleared < 2 * 2205) {
        std::fprintf(stderr, "line_clear_sound: FAIL\n");
        return 1;
    }
    return 0;
}
