/*
 * Builds predicates as trees of immutable, shared nodes and evaluates them recursively against one
 * object at a time. The operators and the pred functions only allocate nodes that point at their
 * operands, so nothing is read from an object until Predicate::evaluate walks down from the root.
 * Predicate nodes take their values from expression nodes, and a counting expression holds a
 * predicate in turn, which is how nested member queries work. The factories fill in what a kind
 * needs, and the evaluators rely on that instead of checking again.
 */
#include "platform/objectgraph/Predicate.h"

#include "platform/objectgraph/ObjectGraphPrivate.h"

// One value-producing node. The kind decides which field counts: path for KeyPath, Count and
// CountWhere, constant for Constant, inner for CountWhere alone.
struct ExpressionNode
{
    enum Kind { KeyPath, Constant, Self, Count, CountWhere } kind = Constant;
    QStringList path;
    QVariant constant;
    Predicate inner;

    QVariant evaluate(const ManagedObject* o) const;
};

// One true-or-false node. Compare needs both lhs and rhs, while In and Text use lhs alone and
// accept a missing one, which they read as null.
struct PredicateNode
{
    enum Kind { Compare, And, Or, Not, In, Text, Any, All, Function, Constant } kind = Constant;
    enum Op { Eq, Ne, Lt, Le, Gt, Ge } op = Eq;
    enum TextOp { Contains, BeginsWith, Equals } textOp = Contains;
    std::shared_ptr<const ExpressionNode> lhs, rhs;
    // And and Or use both; Not keeps its operand in a, and Any and All keep the test for a single
    // member there.
    std::shared_ptr<const PredicateNode> a, b;
    QVariantList list;
    QString text; // folded already
    // Folds the object's text at evaluation. It must be the mode text was folded with, or equal
    // strings would stop matching.
    StringCompare compare = StringCompare::CaseSensitive;
    QStringList path;
    std::function<bool(const ManagedObject*)> fn;
    bool constant = true;

    bool evaluate(const ManagedObject* o) const;
};

namespace og {

// For "task.parentTask.taskName" the loop follows task and parentTask, then taskName is read from
// the object reached. A null start, a broken link or an empty path gives an invalid variant.
QVariant evaluateKeyPath(const ManagedObject* object, const QStringList& path)
{
    const ManagedObject* cur = object;
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        if (!cur)
            return {};
        cur = objectOf(cur->value(path[i]));
    }
    if (!cur || path.isEmpty())
        return {};
    return cur->value(path.back());
}

// Looks for an equality that every match must satisfy, so that candidates can be found by one
// attribute's value. For key("uuid") == "A" && key("n") > 3 it yields "uuid" and "A". The other
// terms are not reported, so candidates still need the whole predicate evaluated. The outputs are
// written only when it returns true, and the value may be null, since isNil() is an equality too.
bool indexableEquality(const Predicate& p, QString* key, QVariant* value)
{
    const PredicateNode* n = p.node().get();
    while (n) {
        if (n->kind == PredicateNode::Compare && n->op == PredicateNode::Eq) {
            const auto *l = n->lhs.get(), *r = n->rhs.get();
            // Puts the key path on the left, so "A" == key is accepted like key == "A". With key
            // paths on both sides the constant test below fails.
            if (r->kind == ExpressionNode::KeyPath)
                std::swap(l, r);
            if (l->kind == ExpressionNode::KeyPath && l->path.size() == 1 &&
                r->kind == ExpressionNode::Constant) {
                *key = l->path.front();
                *value = r->constant;
                return true;
            }
            return false;
        }
        // Only a conjunction makes each of its terms mandatory; an equality under Or or Not can be
        // false for an object that matches.
        if (n->kind != PredicateNode::And)
            return false;
        // The left side is searched by recursion and the right by looping, so the leftmost usable
        // equality wins.
        Predicate left(n->a);
        if (indexableEquality(left, key, value))
            return true;
        n = n->b.get();
    }
    return false;
}

} // namespace og

// Stops one step before the end of the path: the last name is the to-many relationship the caller
// reads from the returned object. A one-name path returns the start object itself, a broken link
// null.
static const ManagedObject* walkToOwner(const ManagedObject* o, const QStringList& path)
{
    const ManagedObject* cur = o;
    for (qsizetype i = 0; i + 1 < path.size() && cur; ++i)
        cur = og::objectOf(cur->value(path[i]));
    return cur;
}

QVariant ExpressionNode::evaluate(const ManagedObject* o) const
{
    switch (kind) {
    case Constant:
        return constant;
    case Self:
        // Stored as a non-const pointer so the variant has the same type as the object constants
        // it is compared with.
        return QVariant::fromValue(const_cast<ManagedObject*>(o));
    case KeyPath:
        return og::evaluateKeyPath(o, path);
    case Count: {
        const ManagedObject* owner = walkToOwner(o, path);
        // An owner that can't be reached counts as having no members, so count(...) == 0 holds for
        // it.
        return owner ? QVariant(qlonglong(owner->toManyCount(path.back()))) : QVariant(qlonglong(0));
    }
    case CountWhere: {
        const ManagedObject* owner = walkToOwner(o, path);
        qlonglong n = 0;
        if (owner)
            for (auto* m : owner->toMany(path.back()))
                n += inner.evaluate(m) ? 1 : 0;
        return QVariant(n);
    }
    }
    return {};
}

bool PredicateNode::evaluate(const ManagedObject* o) const
{
    switch (kind) {
    case Constant:
        return constant;
    case And:
        return a->evaluate(o) && b->evaluate(o);
    case Or:
        return a->evaluate(o) || b->evaluate(o);
    case Not:
        return !a->evaluate(o);
    case Function:
        return fn(o);
    case Compare: {
        QVariant x = lhs->evaluate(o), y = rhs->evaluate(o);
        if (op == Eq)
            return og::valuesEqual(x, y);
        if (op == Ne)
            return !og::valuesEqual(x, y);
        // A pair without an order fails all four ordering operators. Negating is therefore not the
        // same as reversing: with a null x, x < 5 and x >= 5 are both false, but !(x < 5) is true.
        bool comparable = false;
        int c = og::compareValues(x, y, &comparable);
        if (!comparable)
            return false;
        switch (op) {
        case Lt:
            return c < 0;
        case Le:
            return c <= 0;
        case Gt:
            return c > 0;
        case Ge:
            return c >= 0;
        default:
            return false;
        }
    }
    case In: {
        QVariant x = lhs ? lhs->evaluate(o) : QVariant();
        for (const auto& v : list)
            if (og::valuesEqual(x, v))
                return true;
        return false;
    }
    case Text: {
        QVariant x = lhs ? lhs->evaluate(o) : QVariant();
        // No conversion to text takes place: a number or a null fails every text test, even
        // against an empty string.
        if (x.metaType().id() != QMetaType::QString)
            return false;
        QString s = foldForComparison(x.toString(), compare);
        switch (textOp) {
        case Contains:
            return s.contains(text);
        case BeginsWith:
            return s.startsWith(text);
        case Equals:
            return s == text;
        }
        return false;
    }
    case Any:
    // Stops at the first member that settles the answer. Without members, or without a reachable
    // owner, Any is false and All is true.
    case All: {
        const ManagedObject* owner = walkToOwner(o, path);
        if (!owner)
            return kind == All;
        for (auto* m : owner->toMany(path.back())) {
            bool r = a->evaluate(m);
            if (kind == Any && r)
                return true;
            if (kind == All && !r)
                return false;
        }
        return kind == All;
    }
    }
    return false;
}

QString foldForComparison(const QString& text, StringCompare compare)
{
    switch (compare) {
    case StringCompare::CaseSensitive:
        return text;
    case StringCompare::CaseInsensitive:
        return text.toCaseFolded();
    case StringCompare::CaseDiacriticInsensitive: {
        // Decomposing has to come first: a precomposed "é" is a single letter, and only as "e"
        // plus a combining accent does it have a mark the loop can drop. The CaseInsensitive mode
        // does not decompose, so there the two spellings of "é" stay different.
        QString d = text.normalized(QString::NormalizationForm_D);
        QString out;
        out.reserve(d.size());
        for (QChar c : d) {
            auto cat = c.category();
            if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
                cat == QChar::Mark_Enclosing)
                continue;
            out.append(c);
        }
        return out.toCaseFolded();
    }
    }
    return text;
}

// An expression without a node becomes a null constant here, which lets evaluate and
// indexableEquality dereference both sides unchecked.
static Predicate compareNode(PredicateNode::Op op, const Expression& l, const Expression& r)
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = PredicateNode::Compare;
    n->op = op;
    n->lhs = l.node() ? l.node() : pred::value({}).node();
    n->rhs = r.node() ? r.node() : pred::value({}).node();
    return Predicate(n);
}

Predicate Expression::operator==(const Expression& o) const
{
    return compareNode(PredicateNode::Eq, *this, o);
}
Predicate Expression::operator!=(const Expression& o) const
{
    return compareNode(PredicateNode::Ne, *this, o);
}
Predicate Expression::operator<(const Expression& o) const
{
    return compareNode(PredicateNode::Lt, *this, o);
}
Predicate Expression::operator<=(const Expression& o) const
{
    return compareNode(PredicateNode::Le, *this, o);
}
Predicate Expression::operator>(const Expression& o) const
{
    return compareNode(PredicateNode::Gt, *this, o);
}
Predicate Expression::operator>=(const Expression& o) const
{
    return compareNode(PredicateNode::Ge, *this, o);
}

Predicate Expression::isNil() const
{
    return *this == pred::value({});
}
Predicate Expression::isNotNil() const
{
    return *this != pred::value({});
}

Predicate Expression::in(const QVariantList& values) const
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = PredicateNode::In;
    n->lhs = m_node;
    n->list = values;
    return Predicate(n);
}

Predicate Expression::in(const ObjectList& objects) const
{
    QVariantList list;
    for (auto* o : objects)
        list.append(QVariant::fromValue(o));
    return in(list);
}

// The searched text is folded once here instead of for each object evaluated.
static Predicate textNode(const Expression& e, PredicateNode::TextOp op, const QString& text, StringCompare c)
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = PredicateNode::Text;
    n->textOp = op;
    n->lhs = e.node();
    n->compare = c;
    n->text = foldForComparison(text, c);
    return Predicate(n);
}

Predicate Expression::contains(const QString& text, StringCompare c) const
{
    return textNode(*this, PredicateNode::Contains, text, c);
}
Predicate Expression::beginsWith(const QString& text, StringCompare c) const
{
    return textNode(*this, PredicateNode::BeginsWith, text, c);
}
Predicate Expression::equalsText(const QString& text, StringCompare c) const
{
    return textNode(*this, PredicateNode::Equals, text, c);
}

static Predicate constantPredicate(bool v)
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = PredicateNode::Constant;
    n->constant = v;
    return Predicate(n);
}

Predicate Predicate::truePredicate()
{
    return constantPredicate(true);
}
Predicate Predicate::falsePredicate()
{
    return constantPredicate(false);
}

// An empty operand counts as an absent term and the other is returned unchanged, so conditions can
// be gathered starting from Predicate(). This holds for Or as well: empty || p is p, although an
// empty predicate alone matches everything.
static Predicate binary(PredicateNode::Kind kind, const Predicate& a, const Predicate& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    auto n = std::make_shared<PredicateNode>();
    n->kind = kind;
    n->a = a.node();
    n->b = b.node();
    return Predicate(n);
}

Predicate Predicate::operator&&(const Predicate& o) const
{
    return binary(PredicateNode::And, *this, o);
}
Predicate Predicate::operator||(const Predicate& o) const
{
    return binary(PredicateNode::Or, *this, o);
}

Predicate Predicate::operator!() const
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = PredicateNode::Not;
    // Negating the empty predicate negates true, so the result matches nothing.
    n->a = m_node ? m_node : truePredicate().node();
    return Predicate(n);
}

bool Predicate::evaluate(const ManagedObject* object) const
{
    return !m_node || m_node->evaluate(object);
}

namespace pred {

// Splitting keeps empty parts, so even an empty key path gives one element, and path.back() in the
// evaluators always has something to return.
Expression key(const QString& keyPath)
{
    auto n = std::make_shared<ExpressionNode>();
    n->kind = ExpressionNode::KeyPath;
    n->path = keyPath.split(u'.');
    return Expression(n);
}

Expression value(const QVariant& v)
{
    auto n = std::make_shared<ExpressionNode>();
    n->kind = ExpressionNode::Constant;
    n->constant = v;
    return Expression(n);
}

Expression self()
{
    auto n = std::make_shared<ExpressionNode>();
    n->kind = ExpressionNode::Self;
    return Expression(n);
}

Expression count(const QString& toManyKeyPath)
{
    auto n = std::make_shared<ExpressionNode>();
    n->kind = ExpressionNode::Count;
    n->path = toManyKeyPath.split(u'.');
    return Expression(n);
}

Expression countWhere(const QString& toManyKeyPath, const Predicate& inner)
{
    auto n = std::make_shared<ExpressionNode>();
    n->kind = ExpressionNode::CountWhere;
    n->path = toManyKeyPath.split(u'.');
    // An empty inner predicate is kept as it is; it accepts each member, so the result equals
    // count().
    n->inner = inner;
    return Expression(n);
}

static Predicate quantified(PredicateNode::Kind kind, const QString& path, const Predicate& inner)
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = kind;
    n->path = path.split(u'.');
    // The evaluator calls a directly, so an empty inner predicate is replaced by a true node.
    // any() then asks whether there is at least one member.
    n->a = inner.isEmpty() ? Predicate::truePredicate().node() : inner.node();
    return Predicate(n);
}

Predicate any(const QString& path, const Predicate& inner)
{
    return quantified(PredicateNode::Any, path, inner);
}
Predicate all(const QString& path, const Predicate& inner)
{
    return quantified(PredicateNode::All, path, inner);
}

// The callable is opaque to indexableEquality, which can still use an equality joined to it with
// &&.
Predicate where(std::function<bool(const ManagedObject*)> test)
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = PredicateNode::Function;
    n->fn = std::move(test);
    return Predicate(n);
}

} // namespace pred
