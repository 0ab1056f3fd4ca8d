// Fetch predicates as C++ expressions, evaluated over objects in memory. Nothing is parsed
// at run time and no SQL is built from them.
//
//     using namespace pred;
//     key("absDay") == 7 && key("task.isArchived") == true
//     key("parentTask").isNil()
//     key("uuid").in(QVariantList{"A", "B"})
//     any("childTasks", key("isArchived") == true)                 // ANY childTasks.isArchived == 1
//     countWhere("childTasks", countWhere("childTasks", key("isArchived") == true) > 0) > 0
//                                                                  // nested SUBQUERY(...).@count
//     count("timings") == 0                                        // timings.@count == 0
//     key("taskName").contains("cafe", StringCompare::CaseDiacriticInsensitive)
//     self() == someObject, key("task") == someTask                // object identity
//     where([](const ManagedObject* o) { return ...; })            // a typed callable
//
// Key paths follow to-one relationships ("task.parentTask.taskName"); a null link on the
// way gives null. Inside any()/countWhere() the inner predicate is evaluated against each
// member of the to-many relationship. Comparisons with null: == and != compare nullness;
// ordering comparisons with a null side are false. Numbers compare by value across types
// (an int16 attribute equals 1 and 1.0 and true), dates with dates, strings by code units.
//
// Expression and Predicate make one small language (comparing two expressions gives a
// predicate, a predicate filters by expressions) and stay together here.
#pragma once

#include "platform/Date.h"
#include "platform/objectgraph/ManagedObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

enum class StringCompare {
    CaseSensitive,
    CaseInsensitive,
    // Case- and diacritic-insensitive: "Café" contains "CAFE".
    CaseDiacriticInsensitive,
};

class Predicate;
struct PredicateNode;
struct ExpressionNode;

class Expression
{
public:
    Expression() = default;
    explicit Expression(std::shared_ptr<const ExpressionNode> node) : m_node(std::move(node)) {}

    // Comparisons give predicates.
    Predicate operator==(const Expression& other) const;
    Predicate operator!=(const Expression& other) const;
    Predicate operator<(const Expression& other) const;
    Predicate operator<=(const Expression& other) const;
    Predicate operator>(const Expression& other) const;
    Predicate operator>=(const Expression& other) const;

    Predicate isNil() const;
    Predicate isNotNil() const;
    // IN: the value equals one of the list (objects may be given as ManagedObject*).
    Predicate in(const QVariantList& values) const;
    Predicate in(const ObjectList& objects) const;
    Predicate contains(const QString& text, StringCompare compare = StringCompare::CaseSensitive) const;
    Predicate beginsWith(const QString& text, StringCompare compare = StringCompare::CaseSensitive) const;
    Predicate equalsText(const QString& text, StringCompare compare) const;

    const std::shared_ptr<const ExpressionNode>& node() const { return m_node; }

private:
    std::shared_ptr<const ExpressionNode> m_node;
};

class Predicate
{
public:
    // The empty predicate matches everything.
    Predicate() = default;
    explicit Predicate(std::shared_ptr<const PredicateNode> node) : m_node(std::move(node)) {}

    static Predicate truePredicate();
    static Predicate falsePredicate();

    Predicate operator&&(const Predicate& other) const;
    Predicate operator||(const Predicate& other) const;
    Predicate operator!() const;

    bool isEmpty() const { return !m_node; }
    bool evaluate(const ManagedObject* object) const;

    const std::shared_ptr<const PredicateNode>& node() const { return m_node; }

private:
    std::shared_ptr<const PredicateNode> m_node;
};

namespace pred {

// A key path from the evaluated object, e.g. "task.parentTask.isArchived".
Expression key(const QString& keyPath);
// A constant. Date, ManagedObject* and ObjectList values are understood.
Expression value(const QVariant& v);
// The evaluated object itself.
Expression self();
// Number of members of a to-many relationship reached by a key path (`path.@count`).
Expression count(const QString& toManyKeyPath);
// Number of members of a to-many relationship that match `inner` (`SUBQUERY(...).@count`).
Expression countWhere(const QString& toManyKeyPath, const Predicate& inner);
// At least one member matches `inner` (ANY).
Predicate any(const QString& toManyKeyPath, const Predicate& inner);
// Every member matches `inner` (ALL; true for an empty relationship).
Predicate all(const QString& toManyKeyPath, const Predicate& inner);
// A typed callable.
Predicate where(std::function<bool(const ManagedObject*)> test);

} // namespace pred

// Constants on the right of a comparison.
template <class T>
requires(!std::is_same_v<std::decay_t<T>, Expression>) Expression toExpression(const T& v)
{
    if constexpr (std::is_same_v<T, std::nullptr_t>)
        return pred::value(QVariant());
    else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<ManagedObject, std::remove_pointer_t<T>>)
        return pred::value(QVariant::fromValue(
            static_cast<ManagedObject*>(const_cast<std::remove_const_t<std::remove_pointer_t<T>>*>(v))));
    else if constexpr (std::is_same_v<T, Date>)
        return pred::value(QVariant::fromValue(v));
    else if constexpr (std::is_convertible_v<T, QString> && !std::is_arithmetic_v<T>)
        return pred::value(QVariant(QString(v)));
    else
        return pred::value(QVariant::fromValue(v));
}

#define HV_OG_COMPARISON(op)                                                                                 \
    template <class T>                                                                                       \
    requires(!std::is_same_v<std::decay_t<T>, Expression>) Predicate operator op(const Expression& e,        \
                                                                                 const T& v)                 \
    {                                                                                                        \
        return e op toExpression(v);                                                                         \
    }
HV_OG_COMPARISON(==)
HV_OG_COMPARISON(!=)
HV_OG_COMPARISON(<)
HV_OG_COMPARISON(<=)
HV_OG_COMPARISON(>)
HV_OG_COMPARISON(>=)
#undef HV_OG_COMPARISON

// Folds a text for case- and diacritic-insensitive comparison: decomposed (NFD), combining
// marks dropped, case folded.
QString foldForComparison(const QString& text, StringCompare compare);
