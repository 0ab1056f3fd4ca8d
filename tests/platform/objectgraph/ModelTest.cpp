/*
 * Builds small models in memory and finalizes them, checking that inverses given by name become
 * pointers and that a mismatched pair fails with an error.
 */
#include "platform/objectgraph/ManagedObjectModel.h"

#include <gtest/gtest.h>

TEST(ObjectGraphModel, FinalizeResolvesInversesAndRefusesBrokenOnes)
{
    ManagedObjectModel model(2);
    auto& item = model.addEntity("Item");
    item.addAttribute("name", AttributeType::String);
    item.addToOne("parent", "Item", "children");
    item.addToMany("children", "Item", "parent", DeleteRule::Cascade);
    ASSERT_TRUE(model.finalize());
    EXPECT_EQ(item.relationship("parent")->inverse, item.relationship("children"));
    // Attributes and relationships share one numbering from 0, so the third property is number 2.
    EXPECT_EQ(item.propertyNumber("children"), 2);

    ManagedObjectModel broken;
    broken.addEntity("A").addToOne("b", "B", "a");
    broken.addEntity("B").addToOne("a", "A", "other");
    QString error;
    EXPECT_FALSE(broken.finalize(&error));
    EXPECT_TRUE(error.contains("inverse"));
}
