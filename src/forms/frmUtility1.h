#pragma once
// The certificate layout editor on table Flag1 of Coordinate.mdb.
#include "FinestraLayout.h"

class frmUtility1 : public FinestraLayout
{
    Q_OBJECT
public:
    explicit frmUtility1(QWidget *parent = nullptr)
        : FinestraLayout(QStringLiteral("frmUtility1"), QStringLiteral("Flag1"), 10815, parent)
    {
    }
};
