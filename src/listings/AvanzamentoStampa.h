#pragma once
// The window a long printout of the listing window shows while its pages are
// drawn: the page reached and "Annulla". It appears only past the first few
// pages (a short printout is done before it could be read) and keeps every
// window repainting meanwhile; the other windows take no input until it
// closes.
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QPushButton;

class AvanzamentoStampa : public QDialog
{
    Q_OBJECT
public:
    // Pages drawn before the window appears.
    static constexpr int kPagineSenzaFinestra = 3;

    explicit AvanzamentoStampa(QWidget *parent = nullptr);

    // The printout has reached `pagina`: shows it (the window first appears
    // here), lets the windows repaint. False once the operator chose Annulla.
    bool avanza(int pagina);
    bool annullata() const { return m_annullata; }
    // Annulla came when the job was being sent to the printer.
    bool annullataDopoLInvio() const { return m_giaInviata; }

    QLabel *Pagina = nullptr;
    QPushButton *Annulla = nullptr;

private:
    void createControls();
    void createConnections();
    void reject() override; // Esc and the window's close button: as Annulla

    bool m_annullata = false;
    bool m_giaInviata = false;
    QElapsedTimer m_ultimo;
};
