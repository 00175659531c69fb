#pragma once
// opensourcescreen -- the start-up page naming the libraries the game is built on.
#include <SDL.h>

int opensourceInit();
int opensourceShutdown();
int opensourceUpdate();   // 1 on the first typed input of any kind
int opensourceRender(SDL_Surface* target);
