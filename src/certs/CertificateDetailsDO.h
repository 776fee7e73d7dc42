#pragma once

#include <QLatin1String>
#include <QString>

// One row of a certificate's details: field name, value text and category.
struct CertificateDetailsDO
{
    QString name;
    QString value;
    QString type;

    static constexpr QLatin1String VERSION1{"Version 1 Fields Only"};
    static constexpr QLatin1String EXTENSIONS_ONLY{"Extensions Only"};
    static constexpr QLatin1String CRITICAL_EXTENSIONS_ONLY{"Critical Extensions Only"};
    static constexpr QLatin1String PROPERTIES_ONLY{"Properties Only"};
    // The choice that shows every row; never a row's category.
    static constexpr QLatin1String ALL_FIELDS{"<All>"};
};
