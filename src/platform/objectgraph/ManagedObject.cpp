#include "ManagedObject.h"
#include "ObjectGraphPrivate.h"

ManagedObject::ManagedObject() = default;
ManagedObject::~ManagedObject() = default;
void ManagedObject::setValue(const QString&, const QVariant&) {}
