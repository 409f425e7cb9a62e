namespace mechshift::app {}
