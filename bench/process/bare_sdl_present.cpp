// The reference of the start-up benchmark: a bare SDL program that opens a
// shown window of the given client size, creates the named SDL renderer (as
// the engine's presenter does for it) and a streaming texture of the
// 1280x720 frame, uploads one black frame, presents it and waits to be
// ended. Arguments: width height renderer-name.
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const bool software = std::strcmp(argv[3], "software") == 0;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, argv[3]);
  if (software) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_SHOWN);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : 0);
  if (!renderer) return 1;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 1280, 720);
  if (!texture) return 1;
  std::vector<uint32_t> frame(1280 * 720, 0);
  SDL_UpdateTexture(texture, nullptr, frame.data(), 1280 * 4);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  for (;;) pause();
}
