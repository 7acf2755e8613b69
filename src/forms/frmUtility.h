#pragma once
// The certificate layout editor on table Flag of Coordinate.mdb.
#include "FinestraLayout.h"

class frmUtility : public FinestraLayout
{
    Q_OBJECT
public:
    explicit frmUtility(QWidget *parent = nullptr)
        : FinestraLayout(QStringLiteral("frmUtility"), QStringLiteral("Flag"), 12690, parent)
    {
    }
};
