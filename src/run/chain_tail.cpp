#include "run/chain_tail.h"

namespace tessik {

void insertBeforeTail(TFilter& head, const TBeforeTail& make) {
  TFilter* before = &head;
  while (before->getNext() && before->getNext()->getNext())
    before = before->getNext();
  std::unique_ptr<TFilter> tail = before->setNext(nullptr);
  if (tail)
    before->setNext(make(std::move(tail)));
}

} // namespace tessik
