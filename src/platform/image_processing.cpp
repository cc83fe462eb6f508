/*
 * Resizes, warps and filters pixel blocks with OpenCV, using matrix headers laid over the caller's
 * memory. The functions that take pictures check them with Usable first and turn a cv::Exception
 * into false. Resizing and warping write straight into the destination, while the two filters work
 * into a temporary picture and copy it back.
 */
#include "platform/image_processing.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace platform {
namespace {

// The header does not own the pixels, so they must outlive it.
cv::Mat Wrap(const PixelImage& image) {
  return cv::Mat(image.height, image.width, CV_MAKETYPE(CV_8U, image.channels), image.data,
                 static_cast<size_t>(image.stride));
}

// The stride may include padding but not cut a row short: 5 pixels of 3 channels need at least 15
// bytes.
bool Usable(const PixelImage& image) {
  return image.data && image.width > 0 && image.height > 0 && (image.channels == 3 || image.channels == 4) &&
         image.stride >= image.width * image.channels;
}

int ToFlag(Interpolation interpolation) {
  switch (interpolation) {
    case Interpolation::kCubic: return cv::INTER_CUBIC;
    case Interpolation::kArea: return cv::INTER_AREA;
    default: return cv::INTER_LINEAR;
  }
}

}  // namespace

bool ResizeImage(const PixelImage& source, const PixelImage& dest, Interpolation interpolation) {
  if (!Usable(source) || !Usable(dest) || source.channels != dest.channels) return false;
  try {
    cv::Mat d = Wrap(dest);
    cv::resize(Wrap(source), d, d.size(), 0, 0, ToFlag(interpolation));
    // OpenCV allocates a new buffer when the size or type does not fit; the result would then not
    // be in the caller's block.
    return d.data == dest.data;
  } catch (const cv::Exception&) {
    return false;
  }
}

void RotationMatrix(double cx, double cy, double angle, double scale, float matrix[6]) {
  cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(static_cast<float>(cx), static_cast<float>(cy)), angle, scale);
  // The matrix comes as doubles in two rows of three: i = 4 reads row 1, column 1.
  for (int i = 0; i < 6; ++i) matrix[i] = static_cast<float>(m.at<double>(i / 3, i % 3));
}

bool WarpAffineImage(const PixelImage& source, const PixelImage& dest, const float matrix[6],
                     Interpolation interpolation) {
  if (!Usable(source) || !Usable(dest) || source.channels != dest.channels) return false;
  try {
    cv::Mat m(2, 3, CV_32F, const_cast<float*>(matrix));
    cv::Mat d = Wrap(dest);
    // Without WARP_INVERSE_MAP the matrix takes source positions to destination positions, and
    // OpenCV inverts it before sampling.
    cv::warpAffine(Wrap(source), d, m, d.size(), ToFlag(interpolation) | cv::WARP_FILL_OUTLIERS,
                   cv::BORDER_CONSTANT, cv::Scalar::all(0));
    return d.data == dest.data;
  } catch (const cv::Exception&) {
    return false;
  }
}

bool BoxBlurImage(const PixelImage& image, int32_t aperture) {
  if (!Usable(image) || aperture < 1) return false;
  try {
    cv::Mat m = Wrap(image);
    cv::Mat blurred;
    cv::blur(m, blurred, cv::Size(aperture, aperture), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    // Size and type are equal, so copyTo fills the caller's memory instead of allocating.
    blurred.copyTo(m);
    return true;
  } catch (const cv::Exception&) {
    return false;
  }
}

bool Filter3x3Image(const PixelImage& image, const float kernel[9]) {
  if (!Usable(image)) return false;
  try {
    cv::Mat m = Wrap(image);
    cv::Mat k(3, 3, CV_32F, const_cast<float*>(kernel));
    cv::Mat filtered;
    // Depth -1 keeps the 8-bit channels of the source; a fourth channel is filtered like the
    // others.
    cv::filter2D(m, filtered, -1, k, cv::Point(1, 1), 0, cv::BORDER_REPLICATE);
    filtered.copyTo(m);
    return true;
  } catch (const cv::Exception&) {
    return false;
  }
}

}  // namespace platform
