// The two-link base of seat records, explosions and pictures. Nothing ever
// links nodes, so the links stay empty; the destructor unlinks all the same.
#pragma once

class ListNode {
public:
    ListNode* prev = nullptr;
    ListNode* next = nullptr;

    ListNode() = default;
    ~ListNode();
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
};
