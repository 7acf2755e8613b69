/*
 * Lays out the attachments tab and turns each click into a call on an Allegati object made for
 * that click. The plate is not stored: it is asked for through m_targa each time, so the list
 * follows a new plate only when aggiorna() runs. A deletion, a successful import and a successful
 * scan all end in aggiorna(), which reads the folder again. When a document name is refused, the
 * focus goes back to the box it was typed in.
 */
#include "AllegatiPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "FileDialogs.h"
#include "Form.h"
#include "Format.h"
#include "Settings.h"
#include "VerificaCaselle.h"

namespace {

// Hands back the same pointer with its own type, so a control can be created, named and placed in
// one expression.
template <class T> T *place(T *w, const QString &name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return w;
}

} // namespace

AllegatiPanel::AllegatiPanel(QWidget *parent) : QWidget(parent)
{
    // The controls must exist before the connections, which use their pointers.
    createControls();
    createConnections();
    m_sceltaFile = [](QWidget *owner) {
        QString filtro = QStringLiteral("Text Files (*.pdf)");
        // It opens on the data folder, among the archives: see FileDialogs.h.
        return chooseFileToOpen(owner, QStringLiteral("Seleziona un file da aprire"),
                                Settings::instance().dataFolder(),
                                QStringLiteral("Text Files (*.pdf);;Immagine (*.pdf)"), &filtro);
    };
}

void AllegatiPanel::createControls()
{
    setObjectName("AllegatiPanel");
    File1 = place(new QListWidget(this), "File1", 240, 240, 5400, 4800);
    Command14 =
        place(new QPushButton(QStringLiteral("APRI DOCUMENTO"), this), "Command14", 240, 5160, 2640, 495);
    Command11 =
        place(new QPushButton(QStringLiteral("ELIMINA FILE"), this), "Command11", 3000, 5160, 2640, 495);
    segnaCancellazione(Command11);

    // The label and the refusal messages share this constant, so a message names the box just as
    // the operator sees it.
    place(new QLabel(Allegati::kCasellaImportato, this), "lblImportato", 6000, 240, 5400, 255);
    Text13 = place(new QLineEdit(this), "Text13", 6000, 540, 5400, 315);
    Command20 = place(new QPushButton(QStringLiteral("SELEZIONA FILE DA IMPORTARE"), this), "Command20", 6000,
                      960, 5400, 495);

    place(new QLabel(Allegati::kCasellaScansione, this), "lblScansione", 6000, 1920, 5400, 255);
    Text11 = place(new QLineEdit(this), "Text11", 6000, 2220, 5400, 315);
    Command12 = place(new QPushButton(QStringLiteral("IMPORTA DOCUMENTO DA SCANNER"), this), "Command12",
                      6000, 2640, 5400, 495);
    chkAscii85 = place(new QCheckBox(QStringLiteral("Usa codifica ASCCI85"), this), "chkAscii85", 6000, 3240,
                       3000, 255);
    place(new QLabel(QStringLiteral("Tempo acquisizione:"), this), "lblTempo", 6000, 3600, 1800, 255);
    lblEnd = place(new QLabel(this), "lblEnd", 7860, 3600, 1200, 255);

    // A document's name becomes a file's: how long it may be depends on the
    // plate, and the import says so.
    verificacaselle::dichiara(Text13, {Allegati::kCasellaImportato, verificacaselle::Tipo::Testo});
    verificacaselle::dichiara(Text11, {Allegati::kCasellaScansione, verificacaselle::Tipo::Testo});

    // The right-hand column ends at 6000 + 5400 = 11400 and the lowest buttons at 5160 + 495 =
    // 5655, so the minimum size leaves a margin of 240 and 225.
    setMinimumSize(tw(11640), tw(5880));
}

void AllegatiPanel::createConnections()
{
    connect(Command14, &QPushButton::clicked, this, &AllegatiPanel::apriDocumento);
    connect(Command11, &QPushButton::clicked, this, &AllegatiPanel::eliminaFile);
    connect(Command20, &QPushButton::clicked, this, &AllegatiPanel::importaFile);
    connect(Command12, &QPushButton::clicked, this, &AllegatiPanel::importaDaScanner);
    // The slot takes no item: it opens what selezionato() reports, as the button does.
    connect(File1, &QListWidget::itemDoubleClicked, this, &AllegatiPanel::apriDocumento);
}

void AllegatiPanel::setTarga(std::function<QString()> targa)
{
    m_targa = std::move(targa);
}

void AllegatiPanel::setSceltaFile(SceltaFile scelta)
{
    m_sceltaFile = std::move(scelta);
}

void AllegatiPanel::setAcquisizione(Allegati::Acquisizione acquisizione)
{
    m_acquisizione = std::move(acquisizione);
}

QString AllegatiPanel::targa() const
{
    // Until a source is set the plate is empty.
    return m_targa ? m_targa() : QString();
}

QString AllegatiPanel::selezionato() const
{
    const QListWidgetItem *item = File1->currentItem();
    // A list can have a current row that is not selected; requiring both keeps deletion to a row
    // the operator sees highlighted.
    return item && item->isSelected() ? item->text() : QString();
}

void AllegatiPanel::mettiIlFuocoSeNome(Allegati::Esito esito, QLineEdit *box)
{
    // A refused name is mended where it was typed.
    if (esito == Allegati::Esito::NomeRifiutato)
        verificacaselle::vaiAllaCasella(box);
}

void AllegatiPanel::aggiorna()
{
    // Taken before clear(), which destroys the items. The selection is remembered by name, as row
    // numbers shift when files come and go; if the name is gone, no row is selected again.
    const QString prima = selezionato();
    File1->clear();
    File1->addItems(Allegati().elenco(targa()));
    const auto found = File1->findItems(prima, Qt::MatchExactly);
    if (!prima.isEmpty() && !found.isEmpty())
        File1->setCurrentItem(found.first());
}

void AllegatiPanel::apriDocumento()
{
    // With no selection the name is empty, and apri() then opens the Img folder.
    Allegati().apri(selezionato());
}

void AllegatiPanel::eliminaFile()
{
    const QString nome = selezionato();
    if (nome.isEmpty())
        return;
    // The result is not needed: the list is read again either way, so a file already gone from the
    // disk leaves it too.
    Allegati().elimina(nome);
    aggiorna();
}

void AllegatiPanel::importaFile()
{
    const Allegati allegati;
    // Checked before the dialog, so that nobody picks a file for a name that will be refused.
    if (const Allegati::Esito e = allegati.puoImportare(Text13->text(), targa());
        e != Allegati::Esito::Fatto) {
        mettiIlFuocoSeNome(e, Text13);
        return;
    }
    // Cancelling the dialog and having no chooser both give an empty path, which importaPdf()
    // reports as cancelled.
    const QString origine = m_sceltaFile ? m_sceltaFile(window()) : QString();
    const Allegati::Esito e = allegati.importaPdf(Text13->text(), targa(), origine);
    if (e == Allegati::Esito::Fatto)
        aggiorna();
    mettiIlFuocoSeNome(e, Text13);
}

void AllegatiPanel::importaDaScanner()
{
    const Allegati::Scansione s = Allegati().scansiona(Text11->text(), targa(), m_acquisizione);
    // Placed before the return below, or a refused name would never get the focus.
    mettiIlFuocoSeNome(s.esito, Text11);
    if (s.esito != Allegati::Esito::Fatto)
        return;
    lblEnd->setText(Format(s.secondi, QStringLiteral("0.00")));
    aggiorna();
    // Must follow aggiorna(), which rebuilds the rows and restores the earlier selection; the new
    // page then takes its place.
    const auto found = File1->findItems(s.file, Qt::MatchExactly);
    if (!found.isEmpty())
        File1->setCurrentItem(found.first());
}
