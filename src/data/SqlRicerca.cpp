/*
 * Turns what an operator types into a LIKE pattern with '\' as escape, and builds the query behind
 * a pick list from it. The characters LIKE itself treats as wildcards are made literal, while
 * likeDigitato turns the operator's own wildcards into '%' and '_'. ricercaPicker puts table and
 * field names into the statement as text, so it first checks them against the declared lists; the
 * pattern is bound as a value.
 */
#include <algorithm>
#include <stdexcept>

#include "SqlTranslate.h"

// What the operator typed in a search box, as a LIKE pattern.

QString likeEscape(const QString &typed)
{
    QString out;
    out.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        // The backslash is escaped too, or a typed one would make the character after it literal.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString likePrefix(const QString &typed)
{
    return likeEscape(typed) + QLatin1Char('%');
}

QString senzaBlanchiFinali(const QString &typed)
{
    qsizetype n = typed.size();
    // Only the ordinary blank is dropped, a tab stays; a text of blanks alone comes out empty.
    while (n > 0 && typed.at(n - 1) == QLatin1Char(' '))
        --n;
    return typed.left(n);
}

QString likeDigitato(const QString &typed)
{
    QString out;
    out.reserve(typed.size() + 4);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (c == QLatin1Char('?') || c == QLatin1Char('#')) {
            // LIKE has no digit or list wildcard, so both widen to any one character: "[a-c]1#"
            // gives "_1_", which also finds "X1Z".
            out += QLatin1Char('_');
        } else if (c == QLatin1Char('[') && typed.indexOf(QLatin1Char(']'), i + 1) > i + 1) {
            // "[*]" gives a plain '*'; "[]" and an unclosed '[' fail the test above and stay as
            // typed.
            const qsizetype chiusa = typed.indexOf(QLatin1Char(']'), i + 1);
            if (chiusa == i + 2)
                out += likeEscape(typed.at(i + 1));
            else
                out += QLatin1Char('_');
            i = chiusa;
        } else {
            out += likeEscape(c);
        }
    }
    return out;
}

QString likeSearch(const QString &typed)
{
    return likeDigitato(typed) + QLatin1Char('%');
}

RicercaPicker ricercaPicker(const QString &tabella, const QStringList &campi, const QString &typed)
{
    const QList<PickerDichiarato> &dichiarati = pickerDelProgramma();
    if (std::none_of(dichiarati.cbegin(), dichiarati.cend(), [&](const PickerDichiarato &p) {
            return p.tabella.compare(tabella, Qt::CaseInsensitive) == 0 &&
                   std::all_of(campi.cbegin(), campi.cend(),
                               [&p](const QString &c) { return p.campi.contains(c, Qt::CaseInsensitive); });
        }))
        throw std::logic_error(QStringLiteral("Elenco di scelta non dichiarato: %1 (%2)")
                                   .arg(tabella, campi.join(QStringLiteral(", ")))
                                   .toStdString());
    RicercaPicker r{QStringLiteral("select * from [%1]").arg(tabella), {}};
    const QString modello = likeSearch(typed);
    // Only '%' left: every text matches, the empty one too, so a Null does.
    const bool tutte = std::all_of(modello.cbegin(), modello.cend(), [](QChar c) { return c == u'%'; });
    // A typed '%' arrives here as "\%", so it is still a search.
    if (tutte || campi.isEmpty())
        return r;
    QStringList condizioni;
    for (const QString &campo : campi) {
        condizioni << QStringLiteral("[%1] like ? ESCAPE '\\'").arg(campo);
        r.valori << modello;
    }
    r.sql += QStringLiteral(" where ") + condizioni.join(QStringLiteral(" or "));
    return r;
}
