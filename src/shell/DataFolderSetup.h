#pragma once
// First start in a data folder: the folder, its subfolders, every database
// with its tables, the reference tables filled, a working-parameter record
// and the shipped pictures and templates. Later starts only add what is
// missing; nothing already there is changed.

#include <QString>
#include <QStringList>

// Subfolders of the data folder for generated files.
QStringList dataSubfolders();

// Prepares `dir` as the data folder and points Database at it: every
// database declared so far (the program declares them all first). On
// failure returns false with an Italian message for the operator in *error.
bool ensureDataFolder(const QString &dir, QString *error);
