#include "frmLogin.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTransform>
#include <algorithm>
#include <vector>

#include "MDIForm1.h"
#include "MsgBox.h"
#include "PasswordFile.h"
#include "Settings.h"
#include "Shell.h"
#include "ShellCommon.h"
#include "TextBox.h"

namespace {

const QString titoloAccesso = QStringLiteral("Accesso a Ruk");

QFont arial(double points, bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel *trasparente(QWidget *parent, const QString &name, const QString &text, const QFont &font,
                    const QColor &colour)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

// Adds `peso` over [da, a) of a line: the pixels wholly inside through
// `pieni`, a running difference, the two end pixels in `bordi` by the part
// of them that is covered.
void copri(std::vector<double> &bordi, std::vector<double> &pieni, double da, double a, double peso)
{
    const double larghezza = double(bordi.size());
    da = std::clamp(da, 0.0, larghezza);
    a = std::clamp(a, 0.0, larghezza);
    const int primo = int(da);
    const int ultimo = int(a);
    if (primo == ultimo) {
        if (primo < int(bordi.size()))
            bordi[primo] += (a - da) * peso;
        return;
    }
    bordi[primo] += (primo + 1 - da) * peso;
    pieni[primo + 1] += peso;
    pieni[ultimo] -= peso;
    if (ultimo < int(bordi.size()))
        bordi[ultimo] += (a - ultimo) * peso;
}

// Lays `forma` (in pixels, no crossing edges) over `immagine` in `colore`
// seen through `opacita`, its edges smoothed: each line is sampled at
// sixteen heights, and each crossing counts by the part of its pixel it
// covers.
void stendi(QImage &immagine, const QPainterPath &forma, QRgb colore, double opacita)
{
    constexpr int passi = 16;
    // Curves made straight at sixteen times the size: straightened at their
    // own, a gentle slope would lie up to half a pixel off.
    constexpr double fine = 16;
    struct Lato {
        double alto, basso, x, pendenza; // x at `alto`, and its change down one pixel
    };
    std::vector<Lato> lati;
    for (const QPolygonF &poligono : QTransform::fromScale(fine, fine).map(forma).toFillPolygons())
        for (qsizetype i = 0; i < poligono.size(); ++i) {
            QPointF a = poligono[i] / fine;
            QPointF b = poligono[(i + 1) % poligono.size()] / fine;
            if (a.y() == b.y())
                continue;
            if (a.y() > b.y())
                std::swap(a, b);
            lati.push_back({a.y(), b.y(), a.x(), (b.x() - a.x()) / (b.y() - a.y())});
        }
    std::sort(lati.begin(), lati.end(), [](const Lato &a, const Lato &b) { return a.alto < b.alto; });
    const QRect area = forma.boundingRect().toAlignedRect() & immagine.rect();
    std::vector<double> bordi(area.width());
    std::vector<double> pieni(area.width() + 1);
    std::vector<const Lato *> attivi;
    std::vector<double> incroci;
    size_t prossimo = 0;
    // The pixels where a line's coverage may change; between two of them it
    // stays as it is, and one colour fills them.
    std::vector<int> punti;
    // Inside the shape most pixels are alike: the last one mixed is reused.
    QRgb sottoPrima = 0;
    QRgb mistoPrima = 0;
    double pesoPrima = -1;
    const int larghezza = area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        attivi.erase(
            std::remove_if(attivi.begin(), attivi.end(), [y](const Lato *l) { return l->basso <= y; }),
            attivi.end());
        for (; prossimo < lati.size() && lati[prossimo].alto < y + 1; ++prossimo)
            if (lati[prossimo].basso > y)
                attivi.push_back(&lati[prossimo]);
        if (attivi.empty())
            continue;
        punti.clear();
        for (int passo = 0; passo < passi; ++passo) {
            const double h = y + (passo + 0.5) / passi;
            incroci.clear();
            for (const Lato *l : attivi)
                if (l->alto <= h && h < l->basso)
                    incroci.push_back(l->x + (h - l->alto) * l->pendenza - area.left());
            std::sort(incroci.begin(), incroci.end());
            for (size_t i = 0; i + 1 < incroci.size(); i += 2) {
                copri(bordi, pieni, incroci[i], incroci[i + 1], 1.0 / passi);
                for (const double x : {incroci[i], incroci[i + 1]}) {
                    const int pixel = int(std::clamp(x, 0.0, double(larghezza)));
                    punti.push_back(pixel);
                    punti.push_back(pixel + 1);
                }
            }
        }
        std::sort(punti.begin(), punti.end());
        punti.erase(std::unique(punti.begin(), punti.end()), punti.end());
        auto *riga = reinterpret_cast<QRgb *>(immagine.scanLine(y)) + area.left();
        const auto metti = [&](int x, double copertura) {
            const double peso = opacita * std::min(copertura, 1.0);
            if (peso <= 1e-9)
                return;
            if (riga[x] != sottoPrima || peso != pesoPrima) {
                const auto mescola = [peso](int sotto, int sopra) {
                    return qRound(sotto + (sopra - sotto) * peso);
                };
                sottoPrima = riga[x];
                pesoPrima = peso;
                mistoPrima =
                    qRgb(mescola(qRed(riga[x]), qRed(colore)), mescola(qGreen(riga[x]), qGreen(colore)),
                         mescola(qBlue(riga[x]), qBlue(colore)));
            }
            riga[x] = mistoPrima;
        };
        double pieno = 0;
        for (size_t i = 0; i < punti.size() && punti[i] < larghezza; ++i) {
            const int x = punti[i];
            pieno += pieni[x];
            pieni[x] = 0;
            metti(x, pieno + bordi[x]);
            bordi[x] = 0;
            const int finoA = i + 1 < punti.size() ? std::min(punti[i + 1], larghezza) : larghezza;
            if (pieno >= 1 && opacita >= 1)
                std::fill(riga + x + 1, riga + finoA, colore);
            else if (pieno > 1e-9)
                for (int dentro = x + 1; dentro < finoA; ++dentro)
                    metti(dentro, pieno);
        }
        pieni[larghezza] = 0;
    }
}

// The background, drawn at the size it is shown (600 by 360 units): a sky
// darkening upwards over a light hill, and a car's outline faintly on it.
// Drawn rather than read from a picture: the first window of every start
// decodes nothing. Written into its pixels: a painter's fills share their
// lines out among threads, which a busy machine schedules late.
QPixmap sfondoAccesso(const QSize &dimensioni)
{
    QImage sfondo(dimensioni, QImage::Format_RGB32);
    // The sky: each line one colour.
    for (int y = 0; y < sfondo.height(); ++y) {
        const double t = (y + 0.5) / sfondo.height();
        const auto tra = [t](double da, double a, QRgb c0, QRgb c1) {
            const double f = (t - da) / (a - da);
            const auto mescola = [f](int x0, int x1) { return qRound(x0 + (x1 - x0) * f); };
            return qRgb(mescola(qRed(c0), qRed(c1)), mescola(qGreen(c0), qGreen(c1)),
                        mescola(qBlue(c0), qBlue(c1)));
        };
        const QRgb colore =
            t < 0.7 ? tra(0, 0.7, 0xff1d3557, 0xff457b9d) : tra(0.7, 1, 0xff457b9d, 0xffa8dadc);
        auto *riga = reinterpret_cast<QRgb *>(sfondo.scanLine(y));
        std::fill(riga, riga + sfondo.width(), colore);
    }
    QTransform scala = QTransform::fromScale(dimensioni.width() / 600.0, dimensioni.height() / 360.0);

    QPainterPath collina(QPointF(0, 280));
    collina.quadTo(150, 250, 300, 270);
    collina.quadTo(450, 290, 600, 260);
    collina.lineTo(600, 360);
    collina.lineTo(0, 360);
    collina.closeSubpath();
    stendi(sfondo, scala.map(collina), 0xfff1faee, 1);

    // Body and wheels as one shape, so that where they meet is no darker.
    QPainterPath sagoma(QPointF(6, 40));
    sagoma.lineTo(12, 26);
    sagoma.quadTo(15, 20, 22, 20);
    sagoma.lineTo(42, 20);
    sagoma.quadTo(49, 20, 52, 26);
    sagoma.lineTo(58, 40);
    sagoma.lineTo(58, 50);
    sagoma.lineTo(6, 50);
    sagoma.closeSubpath();
    sagoma.addEllipse(QPointF(17, 50), 6, 6);
    sagoma.addEllipse(QPointF(47, 50), 6, 6);
    sagoma.setFillRule(Qt::WindingFill);
    scala.translate(330, 210);
    scala.scale(3.2, 3.2);
    stendi(sfondo, scala.map(sagoma).simplified(), 0xff1d3557, 0.12);
    return QPixmap::fromImage(std::move(sfondo));
}

} // namespace

frmLogin::frmLogin()
{
    setWindowTitle(QStringLiteral("Accesso Ruk"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(8970), tw(5385));
    setBordoFisso(true);
    // The box's font, as the window's and, while the controls are made, as
    // the program's: a box lays its text out as it is made, in the
    // program's font and then in its window's, before it has a font of its
    // own; the program's font, which nothing here shows, would be loaded
    // only for that.
    const QFont box = arial(9.75, true);
    setFont(box);
    const QFont delProgramma = QApplication::font();
    QApplication::setFont(box);
    createControls();
    QApplication::setFont(delProgramma);
    createConnections();
    Form_Load();
}

void frmLogin::createControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, tw(8985), tw(5370));
    Image1->setFrameShape(QFrame::Box);
    Image1->setPixmap(sfondoAccesso(Image1->contentsRect().size()));
    Image1->setScaledContents(true);

    Label3 = trasparente(this, QStringLiteral("Label3"),
                         QStringLiteral("RUK - Release ") + programma::programVersion(), arial(24, true),
                         Qt::white);
    Label3->setGeometry(tw(240), tw(480), tw(8490), tw(720));

    Label2 = trasparente(this, QStringLiteral("Label2"),
                         QStringLiteral("Inserire la password per l'abilitazione(*)"), arial(11.25, true),
                         Qt::white);
    Label2->setGeometry(tw(240), tw(1680), tw(8490), tw(420));

    PasswordText = new QLineEdit(this);
    PasswordText->setObjectName(QStringLiteral("PasswordText"));
    mostraComePassword(PasswordText);
    PasswordText->setMaxLength(programma::PasswordFile::maxLength);
    PasswordText->setFont(arial(9.75, true));
    PasswordText->setGeometry(tw(3000), tw(2280), tw(2970), tw(375));

    Label1 = trasparente(this, QStringLiteral("Label1"),
                         QStringLiteral("(*) La password di default è \" ") +
                             Settings::instance().defaultPassword() + QStringLiteral("\""),
                         arial(9, true), QColor(0xC0, 0, 0));
    Label1->setGeometry(tw(240), tw(4560), tw(8490), tw(375));

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(tw(3720), tw(2880), tw(1530), tw(615));
    EnterButton = new QPushButton(QStringLiteral("Ok"), Picture1);
    EnterButton->setObjectName(QStringLiteral("EnterButton"));
    EnterButton->setFont(arial(9.75, true));
    EnterButton->setAutoDefault(false);
    EnterButton->setDefault(false);
    EnterButton->setGeometry(tw(60), tw(60), tw(1410), tw(495));
}

void frmLogin::createConnections()
{
    connect(EnterButton, &QPushButton::clicked, this, &frmLogin::EnterButton_Click);
    connect(PasswordText, &QLineEdit::returnPressed, this, &frmLogin::EnterButton_Click);
}

void frmLogin::Form_Load()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    // The first start writes the password that Label1 states. A failure is
    // reported by the check, which then finds no file.
    programma::PasswordFile(Settings::instance().passwordFile())
        .createIfMissing(Settings::instance().defaultPassword());
}

void frmLogin::EnterButton_Click()
{
    programma::PasswordFile file(Settings::instance().passwordFile());
    const programma::PasswordFile::Outcome esito = file.check(PasswordText->text());
    switch (esito.result) {
    case programma::PasswordFile::Result::Accepted:
        apriFinestraPrincipale();
        return;
    case programma::PasswordFile::Result::Refused:
        MsgBox(QStringLiteral("Accesso NEGATO !!!"), vb::Information | vb::OKOnly, titoloAccesso);
        programma::g_endProgram(1);
        return;
    case programma::PasswordFile::Result::Unreadable:
        MsgBox(esito.error, vb::Critical | vb::OKOnly, titoloAccesso);
        programma::g_endProgram(1);
        return;
    }
}

void frmLogin::apriFinestraPrincipale()
{
    m_accettato = true;
    // Off the screen while the archives are prepared, closed only then: the
    // progress window lets events through, and a log-in closed before would
    // be deleted under the key that accepted it.
    hide();
    const bool pronta = programma::preparaDopoLAccesso();
    unload();
    if (!pronta) {
        programma::g_endProgram(1);
        return;
    }
    MDIForm1 *main = form<MDIForm1>();
    if (!main->avvia()) {
        main->unload();
        programma::g_endProgram(1);
        return;
    }
    main->showMaximized();
}

bool frmLogin::queryUnload()
{
    // Closed without a correct password: nothing else is open, the program ends.
    if (!m_accettato)
        programma::g_endProgram(0);
    return true;
}
