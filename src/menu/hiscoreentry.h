#pragma once
// hiscoreentry -- typing a name for a score that makes the hiscore table.

constexpr int NAME_LENGTH = 8;

// -1 when score does not beat the table's last entry; otherwise lets the player type a
// name, inserts and saves it, and returns its rank 0..9. A close request sets escape and
// confirms the name as it stands.
int checkHiscore();
