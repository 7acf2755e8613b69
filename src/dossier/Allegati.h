#pragma once
// The attachments of a dossier: files in <data>/Img named document name, "_",
// plate without blanks, and ".pdf" (imported copies) or ".jpg" (scanned
// pages). No table lists them: the name is the link to the plate.
#include <QString>
#include <QStringList>
#include <functional>

#include "mdlTwain.h"

class Allegati
{
public:
    // dataFolder: the working folder holding Img (default: Settings' data folder).
    explicit Allegati(QString dataFolder = {});

    QString cartellaImg() const;

    static QString targaSenzaSpazi(const QString &targa);
    // documento + "_" + plate + ".pdf"; the document name keeps its blanks.
    static QString nomePdf(const QString &documento, const QString &targa);
    // documento and plate without blanks, "_", ".jpg".
    static QString nomeScansione(const QString &documento, const QString &targa);

    // The dossier's attachments, PDF copies and scanned pages, sorted by name.
    QStringList elenco(const QString &targa) const;
    // Deletes a listed file; false (silently) when nothing was deleted.
    bool elimina(const QString &nomeFile) const;
    // Opens a file of Img with the desktop's program; with no name, Img itself.
    bool apri(const QString &nomeFile) const;

    // NomeRifiutato: the document name was refused, naming its box (the box
    // the operator mends); Rifiutato: anything else refused before a copy.
    enum class Esito { Fatto, Annullato, Rifiutato, NomeRifiutato, Errore };

    // The boxes the document name of an import and of a scan are typed in,
    // as the tab labels them.
    static const QString kCasellaImportato; // "INSERISCI IL NOME DEL DOCUMENTO IMPORTATO"
    static const QString kCasellaScansione; // "INSERISCI IL NOME DEL DOCUMENTO"

    // Checks made before the file dialog: a document name is typed, and
    // neither it nor the plate leads outside Img, and the copy's name fits
    // the file system. Tells the operator why not; Fatto when it can.
    Esito puoImportare(const QString &documento, const QString &targa) const;
    // Copies origine into Img as nomePdf(). origine empty = dialog cancelled
    // ("Hai premuto Annulla"). An existing copy is replaced only when the
    // operator confirms; the old copy stays until the new one is complete.
    // An archive the program has open is refused, never read.
    Esito importaPdf(const QString &documento, const QString &targa, const QString &origine) const;

    struct Scansione {
        Esito esito = Esito::Errore;
        QString file;       // name in Img of the page
        double secondi = 0; // loading, JPEG writing and clean-up, not the scan
    };
    using Acquisizione = std::function<scansione::RisultatoScansione(const QString &bmpPath)>;
    // Scans one page (through acquisisci, default: the scanning dialog) and
    // stores it as a JPEG in Img. A cancelled scan says nothing; an existing
    // page is replaced only when the operator confirms.
    Scansione scansiona(const QString &documento, const QString &targa,
                        const Acquisizione &acquisisci = {}) const;

private:
    Esito controllaNomi(const QString &documento, const QString &targa, const QString &nomeFile,
                        const QString &casella) const;
    bool cartellaPresente() const;
    bool confermaSostituzione(const QString &nomeFile) const;
    QString m_dataFolder;
};
