#include "dev_geography_api.h"

#include <QJsonArray>
#include <QJsonObject>

namespace nestvale::devserver {

namespace {

const QString kCountry = QStringLiteral("AS156");
const QString kTop = QStringLiteral("AS156-810000");

/// The children's names per level below the top; codes grow by a two-digit
/// suffix per level ("AS156-810000-01-02-03-01-02"). The fifth level (the
/// floors of a block) has no children: the pickers' leaf rows.
const QList<QStringList> kNames{
    {QStringLiteral("中西區"), QStringLiteral("灣仔區"), QStringLiteral("東區")},
    {QStringLiteral("第一分區"), QStringLiteral("第二分區")},
    {QStringLiteral("海景苑"), QStringLiteral("山景邨"), QStringLiteral("松柏園")},
    {QStringLiteral("第一座"), QStringLiteral("第二座")},
    {QStringLiteral("低層"), QStringLiteral("高層")},
};

} // namespace

DevGeographyApi::DevGeographyApi(DevApi& session) : _session(session) {}

void DevGeographyApi::install(test::RestServer& server)
{
    _session.serve(server, "GET", QStringLiteral("/geography/administrativeDivisions/:code/children"), this,
                   &DevGeographyApi::children);
}

test::Reply DevGeographyApi::children(const test::RecordedRequest& request)
{
    const QString code = request.params.value(QStringLiteral("code"));
    // The country holds the top division only, so that an address can be spelled out from its codes.
    if (code == kCountry)
        return test::envelope(QJsonArray{QJsonObject{
            {"code", kTop}, {"name", QStringLiteral("香港")}, {"countryCode", kCountry}, {"level", 0}}});
    if (!code.startsWith(kTop)) return test::envelope(QJsonArray{});
    const QString rest = code.mid(kTop.size());
    const int level = int(rest.count('-'));
    if (level >= kNames.size() || rest.size() != level * 3) return test::envelope(QJsonArray{});
    QJsonArray out;
    for (int i = 0; i < kNames[level].size(); ++i) {
        const QString child = code + QStringLiteral("-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        out.append(QJsonObject{{"code", child},
                               {"name", kNames[level][i]},
                               {"countryCode", "AS156"},
                               {"provinceCode", kTop},
                               {"level", level + 1}});
    }
    return test::envelope(out);
}

} // namespace nestvale::devserver
