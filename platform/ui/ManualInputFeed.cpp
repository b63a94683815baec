/*
 * Hands out the queued input once, while the hover position carries over.
 */
#include "platform/ui/ManualInputFeed.h"

#include <utility>

namespace ui {

InputFrame ManualInputFeed::Poll()
{
    InputFrame frame = std::exchange(pending_, {});
    frame.hover = hover_;
    return frame;
}

}  // namespace ui
