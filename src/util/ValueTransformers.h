// Named value transformers for the views' bindings: each turns a bound value into what a
// control needs (an enabled flag, a date, an attributed text). A view looks one up by its
// name, the exact class name the interface designs give:
//
//     const ValueTransformer* t = ValueTransformer::forName("HVEnableAddTaskButtonTransformer");
//     button->setEnabled(t->transformedValue(count).toBool());
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct ValueTransformer
{
    using Function = std::function<QVariant(const QVariant&)>;

    QString name;
    QMetaType transformedValueClass;
    Function transformedValue;
    // Empty when the transformer cannot run backwards.
    Function reverseTransformedValue;

    bool allowsReverseTransformation() const { return bool(reverseTransformedValue); }

    // The transformer registered under `name`; nullptr for an unknown name. Safe from any
    // thread; the transformers live for the whole process.
    static const ValueTransformer* forName(const QString& name);
    static QStringList names();
};
