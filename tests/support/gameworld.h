#pragma once
// gameworld -- everything a whole game needs, headless: display, audio, archives,
// fonts, pictures, levels, strips and effects, in a scratch folder so the files a game
// writes never touch the run folder. Register it once per test program.
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class GameWorld : public ::testing::Environment {
public:
    explicit GameWorld(std::string folder, int scaling = 0) : name(std::move(folder)), zoom(scaling) {}
    void SetUp() override;
    void TearDown() override;
    const TempWorkDir& dir() const { return *work; }

private:
    std::string name;
    int zoom;
    std::unique_ptr<TempWorkDir> work;
};

// Display (with the given scaler), audio, archives, fonts, pictures, levels, strips and
// effects, in the current folder; closeGame releases them in the shut-down order.
void openGame(int scaling);
void closeGame();

// The flags the title menu clears before each game, and no saved stage.
void freshGame();
// Steps the cursor one cell toward (column, row) with the arrow keys, or picks there with
// the action key; true when it picked.
bool stepToward(int column, int row);
// No morph, fall or pick pending.
bool boardIdle();
