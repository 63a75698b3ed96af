#!/usr/bin/env bash
# Fetches the two TrueType fonts from the npm registry into assets/fonts/.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=assets/fonts
if [[ -s $dest/Orbitron.ttf && -s $dest/Exo2.ttf ]] && grep -q 'Open Font License' "$dest/OFL.txt" 2>/dev/null; then
    exit 0
fi
mkdir -p "$dest" .cache/npm-fonts
pushd .cache/npm-fonts >/dev/null
[[ -f package.json ]] || echo '{"name":"nebulock-fonts","version":"0.0.0","private":true}' > package.json
npm install --silent --no-audit --no-fund --no-save @expo-google-fonts/orbitron @expo-google-fonts/exo-2 >/dev/null
popd >/dev/null
mods=.cache/npm-fonts/node_modules/@expo-google-fonts
orb=$(find "$mods/orbitron" -name 'Orbitron_700Bold.ttf' | head -n1)
exo=$(find "$mods/exo-2" -name 'Exo2_600SemiBold.ttf' | head -n1)
[[ -n $orb && -n $exo ]] || { echo "[setup] font files not found in the npm packages" >&2; exit 1; }
cp "$orb" "$dest/Orbitron.ttf"
cp "$exo" "$dest/Exo2.ttf"
# The fonts' own licence (SIL Open Font License) for both families, kept beside them.
cat "$mods/orbitron/LICENSE_FONT" <(echo) "$mods/exo-2/LICENSE_FONT" > "$dest/OFL.txt"
echo "[setup] fonts installed in $dest"
