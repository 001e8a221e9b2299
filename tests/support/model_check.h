#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>

#include <memory>

namespace nestvale::test {

/// Runs a model under QAbstractItemModelTester for as long as it lives; any
/// problem the tester reports fails the running test (instead of aborting
/// the program, as its fatal mode would).
class ModelCheck
{
public:
    explicit ModelCheck(QAbstractItemModel* model);
    ~ModelCheck();
    ModelCheck(const ModelCheck&) = delete;
    ModelCheck& operator=(const ModelCheck&) = delete;

private:
    std::unique_ptr<QAbstractItemModelTester> _tester;
};

} // namespace nestvale::test
