#pragma once
// A list of the records (a grid) over an archive found damaged in this run
// would show what is left of it as if it were whole, though its first rows
// still read.
class DataControl;

// True when `dc`'s archive was found damaged: it is told as an archive that
// cannot be read (DataControl::raiseReadError: once, and its window closes),
// after the caller has returned.
bool rifiutaElencoDanneggiato(DataControl &dc);
