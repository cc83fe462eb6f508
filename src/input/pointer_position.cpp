/*
 * Holds the shared pointer positions and converts points on by-value copies, leaving the caller's
 * point untouched.
 */
#include "input/pointer_position.h"

Point32 ClientCursorPos = {0, 0};
Point32 PictureCursorPos = {0, 0};
Point32 LastClientCursorPos = {0, 0};

Point32 ClientToPicturePoint(Point32 client) {
  MapClientPointToPicture(&client);
  return client;
}

Point32 PictureToClientPoint(Point32 picture) {
  InternalToScreen(&picture.x, &picture.y);
  return picture;
}
