#pragma once

#include <vector>

#include "isotopes/IsotopePattern.h"

namespace formivex {

/// Profile spectra (points along m/z, as an instrument samples them) made into centroids (one
/// m/z and intensity a peak), so that an isotope cluster or fragments read from them are peaks.
/// The method, local maxima with an intensity-weighted centroid (as in Kaur and O'Connor,
/// J. Am. Soc. Mass Spectrom. 2006, 17:459, the centroid over the top of the peak):
///   - the points are taken in m/z order; a peak is a run of points between two local minima of
///     intensity, cut where the spacing of two neighbours exceeds 4 times the spectrum's median
///     spacing (a converter leaves out zero points between peaks) and at zero intensity;
///   - its apex is its most intense point; its m/z is the intensity-weighted mean m/z of its
///     points at or above half the apex intensity (the part above half maximum, next to the
///     apex); its intensity is the apex intensity;
///   - a peak of a single point is that point.
/// Points with an m/z that is not finite and above 0, or an intensity that is not finite or
/// below 0, are left out first.
std::vector<IsotopePeak> CentroidProfile(std::vector<IsotopePeak> points);

/// Whether a spectrum declared profile holds centroids after all, as some converters write
/// them: the median spacing of neighbouring points is above 50 ppm of their m/z (an Orbitrap's
/// or a TOF's profile samples a peak every few ppm). Fewer than 3 points: true.
bool LooksCentroided(const std::vector<IsotopePeak>& points);

}  // namespace formivex
