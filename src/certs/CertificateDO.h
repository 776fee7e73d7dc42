#pragma once

#include <QString>

// One row of a keystore's certificate list: the entry's alias.
struct CertificateDO
{
    explicit CertificateDO(const QString &alias = {}) : name(alias) {}
    QString name;
};
