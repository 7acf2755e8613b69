#pragma once
#include <QString>
#include <functional>

// Opens a file with the desktop's default program (no shell: the path goes
// to the desktop as a file URL). Returns false when nothing could open it.
// Tests install an opener that records the path; an empty one restores
// the desktop.
bool openWithDefaultProgram(const QString &path);
void setFileOpener(std::function<bool(const QString &)> opener);

// A file name that stays inside its folder: no "/", "\" nor control
// characters, and not "." or ".." (a ".." inside a name leads nowhere).
bool nomeFileSicuro(const QString &nome);

// The longest file name the file systems take, in bytes of its UTF-8 form
// (an accented letter takes two).
constexpr int lunghezzaMassimaNomeFile = 255;
int lunghezzaNomeFile(const QString &nome);
