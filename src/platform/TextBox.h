#pragma once
// Entry boxes as the windows know them: a maximum length that limits only
// what the operator types or pastes (text set by code or shown from the
// record is kept whole), and the masked box with its mask and prompt
// character. Lengths count characters, not UTF-16 units: a character
// outside the basic plane is one, and a cut never splits it. Control
// characters typed or pasted into a one-line box are dropped, line breaks
// excepted.
#include <QLineEdit>
#include <optional>

// How a box of an identifier takes what is typed or pasted into it: a
// fiscal code, a VAT number or a plate goes upper case and drops its blanks
// (sqlfn::chiaveIdentificativo), letters inside a number kept. Its blanks
// never count against the box's length, and a character that could not be
// read (the replacement character of invalid UTF-8) is never taken.
enum class FormaIdentificativo { Libera, MaiuscoloSenzaSpazi };

// What an edit of the operator becomes in a one-line box: `edited` is the
// text after it, `previous` the text before. In the inserted characters
// each run of line breaks and tabs (CR, LF, CR LF, TAB, the Unicode
// separators) becomes one blank, none at the start or end of the box's
// text; other control characters are dropped. One character typed beyond
// what `maxLength` characters leave room for is not taken (0: no limit; a
// longer text set by code keeps its length); a paste (more than one
// character at once) that would not fit is refused whole: the text stays
// `previous` and `rifiuto` says why. Returns the text and the cursor
// position after the insertion; nullopt when the edit stands.
struct TestoAdattato {
    enum class Rifiuto { Nessuno, TroppoLungo, CarattereIlleggibile };
    QString testo;
    int cursore = 0;
    Rifiuto rifiuto = Rifiuto::Nessuno;
    int caratteri = 0; // those the refused paste would have given the box
};
std::optional<TestoAdattato> adattaModifica(const QString &edited, const QString &previous, int maxLength,
                                            FormaIdentificativo forma = FormaIdentificativo::Libera);

// Makes `box` an identifier's box of that form.
void impostaIdentificativo(QLineEdit *box, FormaIdentificativo forma);
FormaIdentificativo identificativoDi(const QLineEdit *box);

// The message of a refused paste, naming the box as the window labels it.
QString messaggioIncollatura(const QString &casella, const TestoAdattato &a, int maxLength);

// Characters of a text: a surrogate pair counts one.
int contaCaratteri(const QString &text);
// The first `n` characters of `text`, never half of one.
QString primiCaratteri(const QString &text, int n);

class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    // 0 = no limit.
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }

    // A layout never makes the box narrower than its maximum length needs
    // (16 characters at most, a fiscal code): the window scrolls or grows
    // instead.
    QSize minimumSizeHint() const override;

private:
    void clip(const QString &edited);

    int m_maxLength = 0;
    QString m_previous;
};

// The maximum length of any entry box: a TextBox's own, a plain box's
// Qt limit, 0 when the box has none.
int maxLengthOf(const QLineEdit *box);

// Gives a plain box (an editable combo box's, an editor's) the limit and the
// dropping of control characters of a TextBox, in place of Qt's own limit,
// which counts UTF-16 units and cuts a character in two.
void limitaCaratteri(QLineEdit *box, int maxLength);

// Gives any entry box that is no TextBox the dropping of control
// characters, whether it has a limit or not; a limit it has is kept,
// counted in characters. Every box of the program gets it when it is first
// shown (installaControlliComuni); once is enough, and a later
// limitaCaratteri changes the limit.
void scartaControlli(QLineEdit *box);

// A password box: every character shows as "*", whatever the style's own
// password character (a bullet on most styles).
void mostraComePassword(QLineEdit *box);

// A masked box: "##/##/####" takes digits at the '#' places and shows the
// literals; free places show the prompt character ("_").
// Mask characters: # and 9 digit, ? letter, A and a letter or digit, & and C
// any character, > capitals, < small letters, \ next character literal;
// '.' and ',' stand for the decimal comma and the thousands point; any
// other character is a literal.
// A paste (from the clipboard, the selection or a drop) is one typed value,
// as in any other box: in a box of a kind with a form, declared in
// VerificaCaselle.h, the box's text with the paste over the places it
// covers must be a value of that kind, shown in its form; otherwise the
// paste is refused whole, never cut to the places.
class MaskEdBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdBox(QWidget *parent = nullptr);

    void setMask(const QString &mask);
    QString mask() const { return m_mask; }
    void setPromptChar(QChar prompt);
    QChar promptChar() const { return m_prompt; }

    // The text as shown, literals and prompt characters included
    // ("12/__/____"); without a mask, the plain text.
    QString text() const;
    // Puts a text into the box: with a mask, characters fill the places in
    // order, literals of the text that match the mask are skipped over.
    void setText(const QString &text);
    // Only the characters typed at the places, without literals or prompts.
    QString clipText() const;
    // The text with literals but without prompt characters ("12/03/2024").
    QString formattedText() const;
    // Nothing typed at any place.
    bool isBlank() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    QString m_mask;
    QChar m_prompt = QLatin1Char('_');
};
