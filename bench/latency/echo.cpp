// The floor of the latency benchmark: the least a program can do between a
// key and the screen on this machine. A 640 x 480 window that waits for
// events and, at each press of P, draws a new picture (dark and light in
// turn) and presents it at once, through SDL's renderer (a streaming texture,
// as the game's renderer path) or its window surface (as the game's surface
// path). The benchmark times it as it times the game.
//
//   bench_latency_echo renderer|surface
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    const bool surface = argc > 1 && std::strcmp(argv[1], "surface") == 0;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_latency_echo: %s\n", SDL_GetError());
        return 1;
    }
    constexpr int Width = 640, Height = 480;
    SDL_Window* window = SDL_CreateWindow("isoblocks-echo", 0, 0, Width, Height, 0);
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    if (window && !surface) {
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer)
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, Width, Height);
    }
    if (!window || (!surface && !texture)) {
        std::fprintf(stderr, "bench_latency_echo: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<uint32_t> picture(size_t(Width) * Height);
    bool light = false;
    const auto show = [&] {
        std::fill(picture.begin(), picture.end(), light ? 0xFFC0C0C0u : 0xFF303030u);
        if (surface) {
            SDL_Surface* target = SDL_GetWindowSurface(window);
            SDL_Rect all{0, 0, Width, Height};
            SDL_FillRect(target, &all,
                         SDL_MapRGB(target->format, light ? 0xC0 : 0x30, light ? 0xC0 : 0x30,
                                    light ? 0xC0 : 0x30));
            SDL_UpdateWindowSurfaceRects(window, &all, 1);
        } else {
            SDL_UpdateTexture(texture, nullptr, picture.data(), Width * 4);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
    };
    show();
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) show();
        if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_P &&
            !event.key.repeat) {
            light = !light;
            show();
        }
    }
    SDL_Quit();
    return 0;
}
