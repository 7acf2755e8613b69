#pragma once
// A full disk under one archive: while armed, every write to the files of
// the named database (the archive, its log) fails as a full disk does, so a
// save fails when its transaction commits. Connections opened while the
// guard lives go through it; it closes the cached ones on both ends.
#include <QString>

namespace contabilitatest {

class DiscoPieno
{
public:
    // `archivio`: part of the file name, e.g. "scadenze".
    explicit DiscoPieno(const QString &archivio);
    ~DiscoPieno();
    DiscoPieno(const DiscoPieno &) = delete;
    DiscoPieno &operator=(const DiscoPieno &) = delete;

    void pieno(bool si);
    // Writes refused since the guard was made.
    int rifiutate() const;
};

} // namespace contabilitatest
