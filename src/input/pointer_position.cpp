#include "input/pointer_position.h"

Point32 ClientCursorPos = {0, 0};
Point32 PictureCursorPos = {0, 0};
Point32 LastClientCursorPos = {0, 0};

Point32 ClientToPicturePoint(Point32 client) {
  MapClientPointToPicture(&client);
  return client;
}

Point32 PictureToClientPoint(Point32 picture) {
  // The mapping only grows along each axis, and each axis depends on its own
  // coordinate alone, so both are found by one bisection.
  int32_t loX = -32768, hiX = 32767, loY = -32768, hiY = 32767;
  while (loX < hiX || loY < hiY) {
    Point32 mid = {loX + (hiX - loX) / 2, loY + (hiY - loY) / 2};
    Point32 mapped = ClientToPicturePoint(mid);
    if (loX < hiX) {
      if (mapped.x >= picture.x) hiX = mid.x;
      else loX = mid.x + 1;
    }
    if (loY < hiY) {
      if (mapped.y >= picture.y) hiY = mid.y;
      else loY = mid.y + 1;
    }
  }
  return Point32{loX, loY};
}
