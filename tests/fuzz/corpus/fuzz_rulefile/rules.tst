|1|PKT|
fCall|1|MLT|
fPrefix;fBand|1|MLT|fBand eq "20m";fMode eq "CW"
