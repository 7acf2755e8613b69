#include "SSTab.h"

SSTab::SSTab(QWidget *parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = m_previous;
        m_previous = index;
        // The first page added is not a change of tab.
        if (previous >= 0)
            Q_EMIT click(previous);
    });
}

QWidget *SSTab::addPage(const QString &caption)
{
    auto *panel = new QWidget(this);
    addTab(panel, caption);
    return panel;
}
