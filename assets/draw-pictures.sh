#!/usr/bin/env bash
# Redraws the product pictures in this folder with ImageMagick and the DejaVu fonts.
# The results are kept in the repository; run this only to change the artwork.
#   banner.jpg  411 x 89  product banner drawn at the top of the main window
#   strip.jpg     1 x 88  the banner's background gradient, stretched over the rest of the band
#   icon.png     32 x 32  application icon with alpha (icon.ico: the same for Windows)
set -euo pipefail
cd "$(dirname "$0")"

fonts=/usr/share/fonts/truetype/dejavu
top='#3F80DA'
bottom='#1B4894'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The strip and the banner share one vertical gradient, so the strip continues the banner seamlessly.
convert -size 1x88 "gradient:${top}-${bottom}" -depth 8 "$work/strip.png"
convert "$work/strip.png" -quality 95 -sampling-factor 1x1 -strip strip.jpg

convert "$work/strip.png" -filter point -resize '411x89!' \
    -fill none -stroke 'rgba(255,255,255,0.35)' -strokewidth 2 -draw 'circle 44,44 44,14' \
    -stroke white -strokewidth 5 -draw 'circle 33,44 33,34' \
    -stroke none -fill white \
    -draw 'rectangle 41,42 66,46' -draw 'rectangle 56,46 60,53' -draw 'rectangle 63,46 66,51' \
    -font "$fonts/DejaVuSans-Bold.ttf" -pointsize 34 \
    -fill 'rgba(0,20,60,0.45)' -annotate +93+54 'Ворталон' \
    -fill white -annotate +91+52 'Ворталон' \
    -font "$fonts/DejaVuSans.ttf" -pointsize 12 -fill '#D2E2FA' \
    -annotate +93+72 'система контроля доступа' \
    -quality 92 -sampling-factor 1x1 -strip banner.jpg

# Drawn at four times the size and scaled down, for smooth edges.
convert -size 128x128 xc:none \
    \( -size 128x128 "gradient:#4A8AE2-${bottom}" \) \
    \( -size 128x128 xc:none -fill white -draw 'roundrectangle 4,4 123,123 24,24' \) \
    -delete 0 -compose CopyOpacity -composite -compose Over \
    -fill none -stroke white -strokewidth 14 -draw 'circle 40,64 40,42' \
    -stroke none -fill white \
    -draw 'rectangle 58,58 110,70' -draw 'rectangle 88,70 97,88' -draw 'rectangle 102,70 110,83' \
    -resize 32x32 -depth 8 -strip PNG32:icon.png
convert icon.png icon.ico
