// The app's update line above Home and the settings pages: no update check in this build, so nothing to say.
void pc_app_home_notice() {}
