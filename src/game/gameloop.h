#pragma once
// gameloop -- one game from its first stage to its end; for now the score and the lives.

extern int score;   // points; written by addScore and the game loop
extern int lives;   // lives left; written by addScore and the game loop
