#pragma once
// An RTF document used as a model: placeholders written in its main text
// ("%Cliente%") are replaced one occurrence at a time, the way a word
// processor's find-and-replace would, also where the RTF source splits a
// placeholder with formatting ("%Cog{\b nome}%"). Values always go in as
// plain text: nothing a value holds can become RTF code.
#include <QByteArray>
#include <QString>

class RtfTemplate
{
public:
    RtfTemplate() = default;
    explicit RtfTemplate(QByteArray rtf) : m_rtf(std::move(rtf)) {}

    // Reads the file; false (with errorString()) when it is missing,
    // unreadable or not an RTF document.
    bool load(const QString &path);
    // Replaces the first occurrence of placeholder in the main text (headers,
    // footers, text boxes and the document's tables are not looked at);
    // the letter case is not compared. False when it is not there.
    bool replaceFirst(const QString &placeholder, const QString &value);
    // Writes the document; an existing file is replaced.
    bool save(const QString &path);

    // The RTF source as it stands.
    QString text() const { return QString::fromLatin1(m_rtf); }
    const QByteArray &rtf() const { return m_rtf; }
    QString errorString() const { return m_error; }

    // RTF source that shows value as plain text: \ { } escaped, line breaks
    // as \par, tabs as \tab, other characters beyond ASCII as \uN with a
    // Windows-1252 (or '?') fallback for readers without Unicode.
    static QByteArray escape(const QString &value);

private:
    QByteArray m_rtf;
    QString m_error;
};
