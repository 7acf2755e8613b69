#pragma once
// The tabbed dialog: a tab widget whose current tab is `Tab`, and a click
// signal after every change of tab with the tab left.
#include <QTabWidget>

class SSTab : public QTabWidget
{
    Q_OBJECT
public:
    explicit SSTab(QWidget *parent = nullptr);

    int tab() const { return currentIndex(); }
    void setTab(int index) { setCurrentIndex(index); }
    // Adds a tab page holding a plain panel, for controls placed in twips.
    QWidget *addPage(const QString &caption);
    QWidget *page(int index) const { return widget(index); }

Q_SIGNALS:
    void click(int previousTab);

private:
    int m_previous = -1;
};
