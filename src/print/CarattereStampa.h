#pragma once
// The face of what a printout writes next, set in one call in one order
// of arguments for every printout: italic, bold, then the size in points,
// rounded to the nearest whole point the printer takes (8,25 prints at 8,
// 9,75 at 10).
class Stampa;

void carattere(Stampa &s, bool corsivo, bool grassetto, float punti);
