/*
 * Destroying a node joins its neighbours; null links are skipped.
 */
#include "video/list_node.h"

ListNode::~ListNode() {
    if (prev != nullptr) prev->next = next;
    if (next != nullptr) next->prev = prev;
}
