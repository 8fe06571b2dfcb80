/*
 * Checks that moving a child to the front or back of its parent's list shifts only that child.
 * ChildNames flattens the list into names so that a whole order can be compared at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"

namespace fg {
namespace {

std::vector<std::string> ChildNames(const GameObject& parent) {
    std::vector<std::string> names;
    for (const auto& child : parent.children()) {
        names.push_back(child->name());
    }
    return names;
}

TEST(SiblingOrder, MovesAnObjectToEitherEndKeepingTheOthersInOrder) {
    World world;
    GameObject& parent = world.CreateObject("Row");
    GameObject& a = world.CreateObject("a", &parent);
    world.CreateObject("b", &parent);
    GameObject& c = world.CreateObject("c", &parent);
    world.CreateObject("d", &parent);

    c.SetAsFirstSibling();
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c", "a", "b", "d"}));
    // Works on the order left by the first move: c, a, b, d becomes c, b, d, a, which puts a at
    // index 3.
    a.SetAsLastSibling();
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c", "b", "d", "a"}));
    EXPECT_EQ(a.siblingIndex(), 3);
    EXPECT_EQ(c.siblingIndex(), 0);
    EXPECT_EQ(parent.FindChild("a"), &a);
}

}  // namespace
}  // namespace fg
