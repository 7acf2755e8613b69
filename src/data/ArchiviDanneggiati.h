#pragma once
// The archives found damaged in this run, by the check after the log-in or
// by a read, as Database::setDamaged() was told: what a list of an archive
// asks before it shows part of it as the whole.
#include <QString>

// What was found wrong with the archive at `path`, in words for the operator
// that name the file and what to do; empty when nothing was.
QString dannoDellArchivio(const QString &path);
