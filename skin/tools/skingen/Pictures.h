#pragma once
// Every picture of the skin, by resource name.

#include <QImage>
#include <QString>

#include <vector>

namespace tarvik::skingen {

struct Picture
{
    QString name;
    QImage image;
};

// Buttons, marks, bars and frames in all their states.
void addControlPictures(std::vector<Picture>& out);
// The seven gun buttons and the five gun mode badges.
void addGunPictures(std::vector<Picture>& out);
// Backgrounds, page pictures, the message picture and the insert group bases.
void addPagePictures(std::vector<Picture>& out);

std::vector<Picture> allPictures();

} // namespace tarvik::skingen
