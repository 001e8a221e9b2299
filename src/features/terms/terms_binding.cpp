#include "terms_binding.h"

#include "terms_controller.h"

#include <QFile>

#include <stdexcept>

namespace nestvale {

namespace {
// One text for every app language: only the page title is translated.
const QString kTermsResource = QStringLiteral(":/config/texts/terms_zh_HK.txt");
} // namespace

void TermsBinding::dependencies(ServiceRegistry& registry, const RouteContext&)
{
    registry.lazyPut<TermsController>([] { return std::make_unique<TermsController>(termsText()); });
}

QString TermsBinding::termsText()
{
    QFile file(kTermsResource);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The terms text is missing from the resources");
    QString text = QString::fromUtf8(file.readAll());
    // The file ends with a line break; the page should not show an empty last line.
    if (text.endsWith(u'\n')) text.chop(1);
    return text;
}

} // namespace nestvale
