# Sourced by package_test.sh: drives the running Kivo as an operator would with the keyboard:
# the log menu (Alt+L), "Neues Log ..." (its only entry in an empty folder), the name "Paket",
# then the call DL1ABC and its reports in the mask and Enter from field to field until the QSO
# is saved (the mask refuses a QSO whose reports are empty).
xdotool key alt+l
sleep 1
xdotool key Return
sleep 1.5
xdotool type --delay 50 Paket
xdotool key Return
wait_for 20 test -f "$op/Paket.log" || { echo "no log made"; ls -la "$op"; exit 1; }
sleep 1
for field in DL1ABC 59 59; do
    xdotool type --delay 50 "$field"
    xdotool key Return
    sleep 0.3
done
for _ in $(seq 14); do
    grep -q DL1ABC "$op/Paket.log" && break
    xdotool key Return
    sleep 0.5
done
