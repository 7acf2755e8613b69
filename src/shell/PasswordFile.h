#pragma once
// The access password file. The log-in accepts the stored password typed
// wholly in capitals or wholly in small letters, so the file keeps two
// salted slow hashes: one of each form, never the password itself. A file
// of the old kind holds the password in plain text on its last line; it is
// still accepted and is rewritten hashed at the first successful log-in.
#include <QByteArray>
#include <QString>

namespace programma {

class PasswordFile
{
public:
    // Minimal makes hashing cheap; only tests use it.
    enum class Cost { Interactive, Minimal };
    // The most characters the log-in box takes.
    static constexpr int maxLength = 16;

    explicit PasswordFile(QString path, Cost cost = Cost::Interactive);
    QString path() const { return m_path; }

    // True also for a link whose target is missing: that is damage, not a
    // first start, and nothing is written through it.
    bool exists() const;
    // Why the file cannot be trusted, in Italian naming it: empty (the
    // program writes only hashes), unreadable, a link to nothing, a hashed
    // file cut short, or a file not hashed that is no old plain file (a
    // short printable text) or whose last line is empty: it holds no
    // password, and would admit whoever types nothing. Empty when it is
    // sound or missing.
    QString damage() const;
    // The start's check before the log-in: the file of an older Ruk carried
    // over (carryOver), then this one checked (damage). An Italian text
    // when the program must not start, empty when it may.
    QString prepare(const QString &oldPath);
    // Writes `password` when there is no file yet. Returns an Italian error
    // text, empty on success.
    QString createIfMissing(const QString &password);

    enum class Result { Accepted, Refused, Unreadable };
    struct Outcome {
        Result result = Result::Refused;
        QString error;         // Unreadable: why, in Italian
        bool upgraded = false; // an old plain file was rewritten hashed
    };
    Outcome check(const QString &typed);

    // Why `password` cannot become the new password; empty when it can.
    static QString refusal(const QString &password);
    // Checks and stores a new password; an error text, empty on success.
    // The file is replaced atomically: on failure the old one stays valid.
    QString change(const QString &password);

    // The file an older Ruk kept outside the data folder, brought into this
    // file's place when this one does not exist yet: its content as it was,
    // readable by its owner alone; the old file is then removed, so it is
    // carried over once. An Italian error text, empty when done or when
    // there is nothing to carry (no old file, or this file exists already).
    // On an error nothing was written.
    QString carryOver(const QString &oldPath);

    // The stored password of a plain file: its last line, blanks kept.
    static QString lastLine(const QByteArray &content);
    // A salted slow hash of `text` and its verification (Us uses them too).
    static QString hash(const QString &text, Cost cost = Cost::Interactive);
    static bool verify(const QString &hash, const QString &text);

private:
    QString write(const QString &password);
    QString store(const QByteArray &content);

    QString m_path;
    Cost m_cost;
};

} // namespace programma
